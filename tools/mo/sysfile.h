#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small readers for /proc and /sys. Those files report a size of 0, so they are read
// in chunks until the end; every call is one open, a few reads and one close, which
// keeps a sample cheap enough to take every second.
std::string readSmallFile(const std::string &path, std::size_t limit = 1 << 20);
// The same, relative to an open folder: saves the lookup of the folder for each of
// many files in it (the processes in /proc).
std::string readSmallFileAt(int folder, const char *relativePath, std::size_t limit);

// The file's text without surrounding white space; empty when it cannot be read.
std::string readText(const std::string &path);

// The file's text read as one decimal integer; none when missing or not a number.
std::optional<long long> readInteger(const std::string &path);

std::string_view trimmedView(std::string_view text);

// Splits on blanks and tabs, dropping empty pieces.
std::vector<std::string_view> splitFields(std::string_view line);

// Calls visit(line) for every line of text, without the line break.
template<typename Visit>
void forEachLine(std::string_view text, Visit &&visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// Reads a whole decimal number from the start of a field; 0 when it is not one.
unsigned long long toUnsigned(std::string_view field);
long long toSigned(std::string_view field);
double toReal(std::string_view field); // locale-free, 0 when not a number

// Names of the entries of a folder, without "." and ".."; empty when unreadable.
std::vector<std::string> folderEntries(const std::string &path);
