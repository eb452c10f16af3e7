/*
 * Reads small /proc and /sys files into strings and parses their text. readSmallFile opens
 * relative to the current folder through readSmallFileAt, and readText and readInteger build on
 * it. The parsers return 0 or none on bad input instead of failing.
 */
#include "sysfile.h"

#include "platform/direntries.h"
#include "platform/uniquefd.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

std::string readSmallFile(const std::string &path, std::size_t limit)
{
    return readSmallFileAt(AT_FDCWD, path.c_str(), limit);
}

std::string readSmallFileAt(int folder, const char *relativePath, std::size_t limit)
{
    std::string out;
    // A file that cannot be opened reads as empty, the same as an empty file.
    const int fd = ::openat(folder, relativePath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[8192];
    // The limit is checked only before each read, so the text can pass it by up to one buffer:
    // with a limit of 10,000 the second read reaches 16,384 bytes, and the resize below cuts it
    // back to 10,000.
    while (out.size() < limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried; an error or end of file ends the loop, keeping what was
        // read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::string_view trimmedView(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string readText(const std::string &path)
{
    return std::string(trimmedView(readSmallFile(path, 64 * 1024)));
}

std::optional<long long> readInteger(const std::string &path)
{
    const std::string text = readText(path);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be the number, so "42 kB" fails on its end, and an empty file
    // fails too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    // " a\tbb " gives "a" and "bb": blanks and tabs are skipped before each field, and the views
    // point into the caller's text.
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

unsigned long long toUnsigned(std::string_view field)
{
    unsigned long long value = 0;
    // A failed parse leaves value at 0, and parsing stops at the first non-digit, so "12abc" gives
    // 12 and "abc" gives 0.
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

long long toSigned(std::string_view field)
{
    long long value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

double toReal(std::string_view field)
{
    double value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

std::vector<std::string> folderEntries(const std::string &path)
{
    std::vector<std::string> names;
    const UniqueFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened gives an empty list.
    if (!dir)
        return names;
    for (const QByteArray &name : DirEntries::names(dir.get()))
        names.emplace_back(name.constData(), size_t(name.size()));
    return names;
}
