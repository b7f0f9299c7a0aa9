/*
 * Turns a TOML station file into a Config, checking every value's type and range and rejecting
 * keys nobody reads. Each table gets its own TableReader that records the keys asked for. Its
 * done() then reports the first key left over. Every check throws a Failure that already holds
 * "path:line: key: reason". parse_config catches these and TOML syntax errors alike and turns them
 * into -1 plus the message. It fills a local Config and only on success resolves the data
 * directory and moves the result out.
 */
#include "station/config.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <toml++/toml.h>

namespace station {
namespace {

// Carries a finished error message from deep inside the readers up to parse_config.
struct Failure {
    std::string text;
};

std::string where(const std::string& path, const toml::source_region& at) {
    return path + ":" + std::to_string(at.begin.line);
}

[[noreturn]] void fail(const std::string& path, const toml::node& node, const std::string& key, const std::string& why) {
    throw Failure{where(path, node.source()) + ": " + key + ": " + why};
}

// Each table is read by a reader that takes its known keys and then calls
// done(), which names the first key nobody took.
class TableReader {
public:
    TableReader(const std::string& path, const toml::table& table, std::string prefix)
        : path_(path), table_(table), prefix_(std::move(prefix)) {}

    // A key counts as taken even when it is absent, so every lookup must happen before done().
    const toml::node* find(const std::string& key) {
        taken_.push_back(key);
        return table_.get(key);
    }
    std::string key(const std::string& k) const { return prefix_.empty() ? k : prefix_ + "." + k; }

    bool text(const std::string& k, std::string& out) {
        const toml::node* n = find(k);
        if (n == nullptr) return false;
        if (!n->is_string()) fail(path_, *n, key(k), "must be a string");
        out = n->value<std::string>().value_or("");
        return true;
    }
    bool number(const std::string& k, double& out, double low, double high) {
        const toml::node* n = find(k);
        if (n == nullptr) return false;
        if (!n->is_number()) fail(path_, *n, key(k), "must be a number");
        out = n->value<double>().value_or(0.0);
        // The bounds in the message are cut to whole numbers, so -5.0 to 90.0 reads "from -5 to
        // 90".
        if (!std::isfinite(out) || out < low || out > high)
            fail(path_, *n, key(k), "must lie from " + std::to_string(static_cast<long long>(low)) + " to " +
                                        std::to_string(static_cast<long long>(high)));
        return true;
    }
    bool integer(const std::string& k, int& out, int low, int high) {
        const toml::node* n = find(k);
        if (n == nullptr) return false;
        if (!n->is_integer()) fail(path_, *n, key(k), "must be a whole number");
        const std::int64_t v = n->value<std::int64_t>().value_or(0);
        // The 64-bit value is range-checked before narrowing, so an out-of-int value is rejected
        // rather than wrapped.
        if (v < low || v > high)
            fail(path_, *n, key(k), "must lie from " + std::to_string(low) + " to " + std::to_string(high));
        out = static_cast<int>(v);
        return true;
    }
    const toml::table* subtable(const std::string& k) {
        const toml::node* n = find(k);
        if (n == nullptr) return nullptr;
        if (!n->is_table()) fail(path_, *n, key(k), "must be a table");
        return n->as_table();
    }
    void done() {
        // Any key in the table that no reader asked for ends the parse; the first one met is
        // named.
        for (const auto& [k, node] : table_) {
            const std::string name(k.str());
            bool known = false;
            for (const std::string& t : taken_) known = known || t == name;
            if (!known) fail(path_, node, key(name), "unknown key");
        }
    }
    const std::string& path() const { return path_; }

private:
    const std::string& path_;
    const toml::table& table_;
    std::string prefix_;
    std::vector<std::string> taken_;
};

void read_hook(TableReader& hooks, const std::string& name, HookSpec& hook, bool lead) {
    const toml::table* t = hooks.subtable(name);
    if (t == nullptr) return;
    TableReader r(hooks.path(), *t, hooks.key(name));
    // Once the hook's table exists, its command must be present and non-empty.
    if (!r.text("command", hook.command) || hook.command.empty())
        fail(hooks.path(), *t, hooks.key(name) + ".command", "is required");
    // Only pre_aos reads "seconds"; in aos or los that key stays untaken and done() calls it
    // unknown.
    if (lead) r.integer("seconds", hook.seconds, 0, 3600);
    r.done();
}

void read_table(const std::string& path, const toml::table& root, Config& c) {
    TableReader top(path, root, "");
    if (const toml::table* s = top.subtable("station")) {
        TableReader r(path, *s, "station");
        r.text("directory", c.directory);
        // get("engine") is present here because text() just found it.
        if (r.text("engine", c.engine) && c.engine != "classic" && c.engine != "sgp4")
            fail(path, *s->get("engine"), "station.engine", "must be \"classic\" or \"sgp4\"");
        r.text("horizon", c.horizon);
        if (r.text("journal", c.journal) && c.journal.empty())
            fail(path, *s->get("journal"), "station.journal", "must name a file");
        r.done();
    }
    if (const toml::table* f = top.subtable("feed")) {
        TableReader r(path, *f, "feed");
        r.text("listen", c.feed_listen);
        r.integer("clients", c.feed_clients, 1, 64);
        r.done();
    }
    if (const toml::table* h = top.subtable("hooks")) {
        TableReader r(path, *h, "hooks");
        read_hook(r, "pre_aos", c.pre_aos, true);
        read_hook(r, "aos", c.aos, false);
        read_hook(r, "los", c.los, false);
        r.done();
    }
    // find, not subtable, because [[satellite]] is an array of tables.
    if (const toml::node* n = top.find("satellite")) {
        if (!n->is_array_of_tables()) fail(path, *n, "satellite", "must be [[satellite]] tables");
        for (const toml::node& item : *n->as_array()) {
            const toml::table& t = *item.as_table();
            TableReader r(path, t, "satellite");
            SatelliteSpec s;
            // The entry's line is kept so later messages about this satellite can point at it.
            s.line = static_cast<int>(t.source().begin.line);
            if (!r.text("name", s.name) || s.name.empty()) fail(path, t, "satellite.name", "is required");
            r.integer("priority", s.priority, 0, 1000000);
            r.number("min_elevation", s.min_elevation, -5.0, 90.0);
            // Exactly one byte is allowed; an empty string is rejected too.
            if (r.text("transponder", s.transponder) && s.transponder.size() != 1)
                fail(path, *t.get("transponder"), "satellite.transponder", "must be one mode letter");
            r.done();
            c.satellites.push_back(s);
        }
    }
    top.done();
    // A file that is otherwise valid still fails without at least one satellite.
    if (c.satellites.empty()) throw Failure{path + ": no [[satellite]] to work"};
}

// "etc/s.toml" gives "etc", "/s.toml" gives "/", and a bare "s.toml" gives ".".
std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string Config::in_directory(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    return directory + "/" + name;
}

int parse_config(const std::string& text, const std::string& path, Config& config, std::string& error) {
    // Built locally so the caller's config is left untouched on any failure.
    Config c;
    c.path = path;
    try {
        const toml::table root = toml::parse(text, path);
        read_table(path, root, c);
    } catch (const toml::parse_error& e) {
        error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return -1;
    } catch (const Failure& f) {
        error = f.text;
        return -1;
    }
    if (c.directory.empty()) c.directory = directory_of(path);
    else if (c.directory.front() != '/') c.directory = directory_of(path) + "/" + c.directory;
    config = std::move(c);
    return 0;
}

int read_config(const std::string& path, Config& config, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return -1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The whole file is read before the size check; 1 << 20 is 1048576 bytes.
    if (text.str().size() > 1 << 20) {
        error = path + ": larger than 1 MiB";
        return -1;
    }
    return parse_config(text.str(), path, config, error);
}

}  // namespace station
