#pragma once
// The HTTP built-ins: http_get, http_get_file, http_post_string, http_request
// and the two cross-origin built-ins.

// Registers the HTTP built-ins.
void Http_RegisterBuiltins();
