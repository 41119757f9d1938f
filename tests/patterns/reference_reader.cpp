/*
 * Splits the text into lines, places the pattern's live cells on a 1024 x 1024 grid and returns
 * it. The extension picks the reader: plain text starts at a fixed corner, and the other format is
 * either a run-length body centred by its header or blocks of rows placed by "#p" lines. Every
 * cell goes through one function that wraps coordinates, so patterns may run over an edge. An
 * extension outside the three known ones gives an empty grid.
 */
#include "reference_reader.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <regex>

namespace {

struct Lines {
    std::vector<std::string> lines;
    std::vector<size_t> next;  // offset just past each line's end
};

// CR, LF and CR LF each end one line. A terminator at the very end adds no empty line after it,
// and a last line without one gets text.size() as its offset, which substr still accepts.
Lines split_lines(const std::string& text) {
    Lines out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        out.lines.push_back(text.substr(start, end - start));
        size_t after = end;
        if (after < text.size())
            after += (text[after] == '\r' && after + 1 < text.size() && text[after + 1] == '\n') ? 2 : 1;
        out.next.push_back(after);
        start = after;
    }
    return out;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\n\v\f\r";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The whole string must be a number that fits 32 bits; spaces, trailing characters or overflow
// give nullopt. from_chars takes no leading plus, so it is stepped over first.
std::optional<int32_t> parse_int(const std::string& s) {
    int32_t v = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || first == s.data() + s.size())
        return std::nullopt;
    return v;
}

// The mask wraps negative coordinates too: column -1 lands on 1023 and 1024 on 0.
void put(ReferenceGrid& g, int64_t row, int64_t col, bool alive) {
    g[static_cast<size_t>((row & 1023) * 1024 + (col & 1023))] = alive;
}

void read_plaintext(ReferenceGrid& g, const Lines& text) {
    int64_t row = 100;
    for (const std::string& raw : text.lines) {
        const std::string line = trim(raw);
        // A comment line takes no row, while an empty line does.
        if (!line.empty() && line[0] == '!')
            continue;
        for (size_t i = 0; i < line.size(); ++i)
            put(g, row, 100 + static_cast<int64_t>(i), line[i] == 'O');
        ++row;
    }
}

void read_rle_body(ReferenceGrid& g, int64_t px, int64_t py, const std::string& body) {
    int64_t dx = 0, dy = 0;
    for (size_t i = 0; i < body.size();) {
        size_t j = i;
        while (j < body.size() && body[j] >= '0' && body[j] <= '9')
            ++j;
        if (j == body.size())
            break;
        const char tag = body[j];
        if (tag != '$' && tag != 'b' && tag != 'B' && tag != 'o' && tag != 'O') {
            i = j + 1;
            continue;
        }
        // No digits, or a count too large for 32 bits, means 1. An explicit 0 stays 0.
        const auto count = parse_int(body.substr(i, j - i));
        const int64_t n = count ? *count : 1;
        if (tag == '$') {
            dy += n;
            dx = 0;
        } else if (tag == 'b' || tag == 'B') {
            dx += n;
        } else {
            // 1024 cells already fill the row, so a longer run changes nothing more; dx below
            // still moves by the full count.
            for (int64_t k = 0; k < std::min<int64_t>(n, 1024); ++k)
                put(g, px + dy, py + dx + k, true);
            dx += n;
        }
        i = j + 1;
    }
}

void read_life105(ReferenceGrid& g, const std::string& text, const Lines& split) {
    static const std::regex header(R"(x\s*=\s*(\d+)\s*,\s*y\s*=\s*(\d+))");
    size_t first = 0;
    while (first < split.lines.size() && trim(split.lines[first]).empty())
        ++first;
    if (first == split.lines.size())
        return;
    std::smatch m;
    const std::string head = lower(trim(split.lines[first]));
    if (std::regex_search(head, m, header)) {
        const int64_t xsize = parse_int(m[1]).value_or(0), ysize = parse_int(m[2]).value_or(0);
        // A height of 3 gives row (1024 - 3) >> 1 = 510. An oversized pattern gets a negative
        // start, which put wraps.
        read_rle_body(g, (1024 - ysize) >> 1, (1024 - xsize) >> 1, text.substr(split.next[first]));
        return;
    }
    int64_t row0 = 512, col0 = 512, dy = 0;
    for (size_t k = first; k < split.lines.size(); ++k) {
        const std::string line = lower(trim(split.lines[k]));
        if (!line.empty() && line[0] == '#') {
            if (line.rfind("#p", 0) != 0)
                continue;
            // The added space ends the second number as well: "#p -2 3" becomes "-2 3 ", giving
            // column 510 and row 515.
            const std::string rest = trim(line.substr(2)) + ' ';
            const size_t s1 = rest.find(' ');
            const size_t s2 = rest.find(' ', s1 + 1);
            if (s2 == std::string::npos)
                continue;
            const auto x = parse_int(rest.substr(0, s1)), y = parse_int(rest.substr(s1 + 1, s2 - s1 - 1));
            if (x && y) {
                row0 = *y + 512;
                col0 = *x + 512;
                dy = 0;
            }
            continue;
        }
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '*')
                put(g, row0 + dy, col0 + static_cast<int64_t>(i), true);
        ++dy;
    }
}

}  // namespace

ReferenceGrid reference_reading(const std::string& bytes, const std::string& extension) {
    ReferenceGrid g(1024 * 1024, 0);
    std::string text = bytes;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // The offsets index into text, so the byte-order mark must be gone before the split.
    const Lines split = split_lines(text);
    if (extension == ".cells")
        read_plaintext(g, split);
    else if (extension == ".lif" || extension == ".life")
        read_life105(g, text, split);
    return g;
}
