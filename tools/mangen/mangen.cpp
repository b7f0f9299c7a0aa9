// mangen: writes a manual page from its template, with the environment
// variables taken from the settings table of the README, so that the two
// cannot drift apart.
//
//   mangen README.md TEMPLATE.1.in OUT.1 [KEY=VALUE ...]
//
// In the template, a line "@SETTINGS@" becomes every row of the table, and
// "@SETTINGS NAME ...@" the rows that name one of the variables (a name that
// is not in the table is an error); "@KEY@" anywhere becomes VALUE.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* TableHeading = "### Settings (environment variables)";

struct Row {
    std::vector<std::string> names;  // the variables the row is about
    std::string variable, fallback, meaning;  // the cells as written
};

std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    const std::size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Cells of a table row; "\|" is a literal bar inside a cell.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += "\\|";
            ++i;
        } else if (line[i] == '|') {
            out.push_back(trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return out;
}

std::vector<std::string> code_spans(const std::string& cell) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = cell.find('`', at)) != std::string::npos) {
        const std::size_t end = cell.find('`', at + 1);
        if (end == std::string::npos) break;
        out.push_back(cell.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return out;
}

// Characters that roff would take as its own, in running text and in code.
std::string roff_text(const std::string& s, bool code) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\e";
        else if (c == '-' && code) out += "\\-";
        else out += c;
    }
    return out;
}

// Markdown of one cell to roff: code in bold, links as their text, "\|" as
// a bar.
std::string roff_inline(const std::string& md) {
    std::string out;
    for (std::size_t i = 0; i < md.size();) {
        if (md.compare(i, 2, "\\|") == 0) {
            out += "|";
            i += 2;
        } else if (md[i] == '`' && md.find('`', i + 1) != std::string::npos) {
            const std::size_t end = md.find('`', i + 1);
            std::string code = md.substr(i + 1, end - i - 1);
            std::string plain;
            for (std::size_t k = 0; k < code.size(); ++k) {
                if (code.compare(k, 2, "\\|") == 0) ++k;
                plain += code[k];
            }
            out += "\\fB\\%" + roff_text(plain, true) + "\\fR";
            i = end + 1;
        } else if (md[i] == '[' && md.find("](", i) != std::string::npos &&
                   md.find(')', md.find("](", i)) != std::string::npos) {
            const std::size_t close = md.find("](", i);
            out += "\\%" + roff_inline(md.substr(i + 1, close - i - 1));
            i = md.find(')', close) + 1;
        } else {
            out += roff_text(std::string(1, md[i]), false);
            ++i;
        }
    }
    return out;
}

// A line of running text must not start with a control character.
std::string text_line(const std::string& roff) {
    return !roff.empty() && (roff[0] == '.' || roff[0] == '\'') ? "\\&" + roff : roff;
}

std::string with_stop(const std::string& s) {
    return s.empty() || s.back() == '.' ? s : s + ".";
}

bool read_table(const std::string& readme, std::vector<Row>& rows, std::string& error) {
    std::ifstream in(readme);
    if (!in) {
        error = "cannot read " + readme;
        return false;
    }
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        if (!in_section) {
            in_section = trim(line) == TableHeading;
            continue;
        }
        if (line.rfind("#", 0) == 0) break;
        if (line.rfind("|", 0) != 0) {
            if (!rows.empty()) break;
            continue;
        }
        std::vector<std::string> c = cells(line);
        if (c.size() != 3 || c[0] == "Variable" || c[0].find("---") != std::string::npos) continue;
        Row r{code_spans(c[0]), c[0], c[1], c[2]};
        if (r.names.empty()) {
            error = "a row of the settings table names no variable: " + line;
            return false;
        }
        rows.push_back(r);
    }
    if (rows.empty()) error = "no settings table under \"" + std::string(TableHeading) + "\" in " + readme;
    return !rows.empty();
}

// The meaning as a sentence, then the default on a line of its own.
void write_row(std::ostream& out, const Row& r) {
    std::string meaning = r.meaning;
    if (!meaning.empty() && meaning[0] >= 'a' && meaning[0] <= 'z') meaning[0] = static_cast<char>(meaning[0] - 'a' + 'A');
    out << ".TP\n" << text_line(roff_inline(r.variable)) << "\n";
    out << text_line(with_stop(roff_inline(meaning))) << "\n";
    if (!r.fallback.empty()) out << ".br\n" << text_line("Default: " + with_stop(roff_inline(r.fallback))) << "\n";
}

bool row_named(const Row& r, const std::string& name) {
    for (const std::string& n : r.names)
        if (n == name) return true;
    return false;
}

bool expand_settings(const std::string& line, const std::vector<Row>& rows, std::ostream& out, std::string& error) {
    std::istringstream words(line.substr(1, line.size() - 2));
    std::string word;
    words >> word;  // SETTINGS
    std::vector<std::string> names;
    while (words >> word) names.push_back(word);
    if (names.empty()) {
        for (const Row& r : rows) write_row(out, r);
        return true;
    }
    for (const std::string& name : names) {
        bool found = false;
        for (const Row& r : rows) found = found || row_named(r, name);
        if (!found) {
            error = name + " is not in the README's settings table";
            return false;
        }
    }
    for (const Row& r : rows) {
        bool wanted = false;
        for (const std::string& name : names) wanted = wanted || row_named(r, name);
        if (wanted) write_row(out, r);
    }
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "mangen: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: mangen README.md TEMPLATE.1.in OUT.1 [KEY=VALUE ...]\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 4; i < argc; ++i) {
        const std::string kv = argv[i];
        const std::size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) return fail("expected KEY=VALUE, not " + kv);
        values.emplace_back("@" + kv.substr(0, eq) + "@", kv.substr(eq + 1));
    }
    std::vector<Row> rows;
    std::string error;
    if (!read_table(argv[1], rows, error)) return fail(error);
    std::ifstream in(argv[2]);
    if (!in) return fail(std::string("cannot read ") + argv[2]);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("@SETTINGS", 0) == 0 && line.size() > 2 && line.back() == '@') {
            if (!expand_settings(line, rows, out, error)) return fail(std::string(argv[2]) + ": " + error);
            continue;
        }
        for (const auto& [key, value] : values) {
            for (std::size_t at = 0; (at = line.find(key, at)) != std::string::npos; at += value.size())
                line.replace(at, key.size(), value);
        }
        if (line.find('@') != std::string::npos && line.find('@') != line.rfind('@'))
            return fail(std::string(argv[2]) + ": a placeholder without a value: " + line);
        out << line << "\n";
    }
    std::ofstream file(argv[3]);
    file << out.str();
    file.close();
    if (!file) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
