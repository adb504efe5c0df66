#pragma once
// Asynchronous dialogs: text input, question, message and login requests that
// stay open while the game runs. Each is a record of the asynchronous request
// list; one dialog is on screen at a time, the oldest first. When it is
// answered, the asynchronous stage delivers the Dialog event (63) with the
// answer as async_load. Where no dialog can be shown, the request is answered
// at the next asynchronous stage: questions and inputs as cancelled, messages
// as OK.
#include <cstdint>
#include <string>

constexpr int32_t ASYNC_EVENT_DIALOG = 63;

// Each returns the request id at once.
int32_t Dialog_QueueInput(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_QueueQuestion(const char* caption, const char* text);
int32_t Dialog_QueueMessage(const char* caption, const char* text);
int32_t Dialog_QueueLogin(const char* userName, const char* password);

// Requests waiting or on screen.
int Dialog_QueuedCount();

// "value" of an input's answer: the leading decimal number of the text (blanks,
// sign, digits, fraction, exponent), 0 when it does not begin with one.
double Dialog_LeadingNumber(const char* text);

// The default extension of a save dialog's filter: the text after the first
// "." that follows the first "|", up to the next "|"; empty when there is no
// such ".".
std::string Dialog_DefaultExtension(const char* filter);
