#include "runtime/object/JS_Replace.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendCapture(std::string* out, const char* subject, size_t length, const int* offsets, int entries, int n)
{
    if (n >= entries) return;
    const int start = offsets[2 * n], end = offsets[2 * n + 1];
    if (start < 0 || end < start || size_t(end) > length) return;
    out->append(subject + start, size_t(end - start));
}
}  // namespace

void JS_AppendReplacement(std::string* out, const char* subject, size_t subjectLength, const int* offsets,
                          int entries, const char* replacement)
{
    const int matchStart = entries > 0 ? offsets[0] : 0;
    const int matchEnd = entries > 0 ? offsets[1] : 0;
    for (const char* p = replacement; *p; ++p) {
        if (*p != '$' || p[1] == 0) {
            out->push_back(*p);
            continue;
        }
        const char c = p[1];
        if (c == '$') {
            out->push_back('$');
        } else if (c == '&') {
            AppendCapture(out, subject, subjectLength, offsets, entries, 0);
        } else if (c == '`') {
            if (matchStart > 0) out->append(subject, size_t(matchStart));
        } else if (c == '\'') {
            if (size_t(matchEnd) < subjectLength) out->append(subject + matchEnd, subjectLength - size_t(matchEnd));
        } else if (IsDigit(c)) {
            int n = c - '0';
            // Two digits name a capture only when the match has ten or more
            // entries; otherwise the second digit is ordinary text.
            if (entries >= 10 && IsDigit(p[2])) {
                n = n * 10 + (p[2] - '0');
                ++p;
            }
            AppendCapture(out, subject, subjectLength, offsets, entries, n);
        } else {
            out->push_back('$');
            out->push_back(c);
        }
        ++p;
    }
}
