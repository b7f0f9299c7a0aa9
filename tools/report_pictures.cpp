// kormelin-report skyplot --sat S --epoch E [--city C] [--mask FILE] [--route LOW:HIGH]
//                 [--passes N] --out FILE.png|.svg|.pdf
// kormelin-report timeline (--sat SATS | --group LETTER) --epoch E --hours H [--city C] --out FILE
// both with [--engine classic|sgp4] [-k kepfile] [-q qthfile] [-c cityfile].
//
// The sky plot draws the pass in progress at the epoch or the next one
// (with --passes N, that many passes: PDF pages, or numbered pictures);
// the timeline the passes of the satellites from the epoch for H hours.
// Each pass drawn is written on the standard output: the file, then AOS,
// MAX and LOS with date, time, azimuth and elevation.
#include "report_pictures.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.h"
#include "data/date_text.h"
#include "data/records.h"
#include "data/slot_lookup.h"
#include "data/tables.h"
#include "orbit/element_check.h"
#include "orbit/engine.h"
#include "pictures/horizon_mask.h"
#include "pictures/pass_samples.h"
#include "pictures/picture_file.h"
#include "pictures/sky_plot.h"
#include "pictures/timeline.h"
#include "platform/printable.h"
#include "radio/route_plan.h"
#include "screen/engine_choice.h"
#include "time/julian.h"

namespace report_pictures {
namespace {

// Printed on standard output for -h or --help, and on standard error after the message for every
// usage error.
constexpr const char* Usage =
    "usage: kormelin-report skyplot --sat S --epoch 'DDMMMYYYY hhmmss' [--city NUMBER|NAME] [--mask FILE]\n"
    "                       [--route LOW:HIGH] [--passes N] --out FILE.png|.svg|.pdf\n"
    "       kormelin-report timeline (--sat SATS | --group LETTER) --epoch 'DDMMMYYYY hhmmss' --hours H\n"
    "                       [--city NUMBER|NAME] --out FILE.png|.svg|.pdf\n"
    "       both with [--engine classic|sgp4] [-k kepfile] [-q qthfile] [-c cityfile]\n";

// Upper bounds checked on --passes, on --hours, and on the number of satellites a timeline
// accepts.
constexpr int MaxPasses = 100;
constexpr double MaxHours = 240.0;
constexpr int MaxTimelineRows = 60;

// Usage errors exit with status 2 and repeat the usage text. The message is made printable first
// because it can hold option text from the command line.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "kormelin-report: %s\n%s", platform::printable(message).c_str(), Usage);
    return 2;
}

// Runtime failures exit with status 1 and print only the message, each line made printable.
int failure(const std::string& message) {
    std::fprintf(stderr, "kormelin-report: %s\n", platform::printable_lines(message).c_str());
    return 1;
}

// Accepts only a whole string that std::from_chars reads as a finite number: "2.5" passes, while
// "", "3x", "inf" and "nan" fail.
bool read_number(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value, std::chars_format::general);
    return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

// Turns 'DDMMMYYYY hhmmss' into a Julian day through data::text_to_julian, then checks that the
// orbit model covers that instant. The format message is set up front, so each early return
// carries it.
bool parse_epoch(const std::string& text, double& epoch, std::string& error) {
    char epoch_text[64] = {};
    error = "--epoch is not like 02JAN1987 012345";
    // Texts of 40 or more characters are refused, so the copy always leaves a terminating zero in
    // the 64-byte buffer.
    if (text.size() >= 40) return false;
    std::memcpy(epoch_text, text.data(), text.size());
    // Preset to nonzero, so the text counts as a date only if the conversion sets status to 0.
    std::int16_t status = 1;
    data::text_to_julian(epoch_text, epoch, status, 0);
    if (status != 0) return false;
    if (!orbit::model_instant(epoch)) {
        error = "--epoch must lie in the years " + std::to_string(orbit::FirstModelYear) + " to " +
                std::to_string(orbit::LastModelYear);
        return false;
    }
    return true;
}

// The options both pictures share, and the ones of each.
struct Options {
    // Each field holds the option's text as given, and an empty string means the option was
    // absent. Numbers are parsed later, by the picture that uses them.
    std::string sat, group, city, epoch, out, mask, route, passes, hours, engine;
};

// Refuses an empty name and any name of FileNameSize characters or more, so the name and its
// terminator fit the field.
bool set_file_name(char (&field)[data::FileNameSize], const std::string& name) {
    if (name.empty() || name.size() >= data::FileNameSize) return false;
    data::set_field(field, name.c_str());
    return true;
}

// Reads the options; false after a message with the status in rc.
bool read_options(int argc, char** argv, bool skyplot, Options& o, int& rc) {
    // Starts at 2 because argv[1] is the subcommand. Every option takes a value, and a repeated
    // option keeps its last value.
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        // Help returns false with rc 0, so the caller ends successfully without drawing anything.
        if (opt == "-h" || opt == "--help") {
            std::fputs(Usage, stdout);
            rc = 0;
            return false;
        }
        if (i + 1 >= argc) {
            rc = usage_error(opt + " needs a value");
            return false;
        }
        const std::string value = argv[++i];
        if (opt == "--sat") o.sat = value;
        else if (opt == "--group" && !skyplot) o.group = value;
        else if (opt == "--city") o.city = value;
        else if (opt == "--epoch") o.epoch = value;
        else if (opt == "--out") o.out = value;
        else if (opt == "--mask" && skyplot) o.mask = value;
        else if (opt == "--route" && skyplot) o.route = value;
        else if (opt == "--passes" && skyplot) o.passes = value;
        else if (opt == "--hours" && !skyplot) o.hours = value;
        else if (opt == "--engine") o.engine = value;
        else if (opt == "-k" || opt == "-q" || opt == "-c") {
            // -k, -q and -c set the global file names at once, before start reads the data files
            // through them.
            char(&field)[data::FileNameSize] =
                opt == "-k" ? data::SatFileName : (opt == "-q" ? data::QthFileName : data::CityFileName);
            if (!set_file_name(field, value)) {
                rc = usage_error("bad file name for " + opt);
                return false;
            }
        } else {
            // Options of the other subcommand end here too, such as --hours given to skyplot.
            rc = usage_error("option " + opt + " does not apply to " + argv[1]);
            return false;
        }
    }
    return true;
}

// The data files read and the engine started; false after a message.
bool start(const Options& o, int& rc) {
    // An explicit --engine wins. Otherwise cli::engine_from_setting chooses, and its error counts
    // as a usage error.
    orbit::Engine engine{};
    std::string error, note;
    if (!o.engine.empty()) {
        if (!orbit::engine_named(o.engine, engine)) {
            rc = usage_error("--engine needs classic or sgp4");
            return false;
        }
    } else if (!cli::engine_from_setting(engine, error)) {
        rc = usage_error(error);
        return false;
    }
    // Data files are read first, then group lists are built, then the engine is started. A read
    // failure exits with status 1.
    if (data::read_data_files(error) != 0) {
        std::fprintf(stderr, "kormelin-report: %s", platform::printable_lines(error).c_str());
        rc = 1;
        return false;
    }
    data::build_group_lists();
    if (screen::start_engine(engine, note, error) != 0) {
        rc = failure(error);
        return false;
    }
    // A note from starting the engine is shown but does not stop the picture.
    if (!note.empty()) std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(note).c_str());
    return true;
}

std::string name_of(const data::SatRecord& r) {
    return platform::printable(data::trimmed_field_string(r.name));
}

// The station, or the city --city names; false after a message.
bool observer_of(const std::string& city, pictures::Observer& observer, std::string& place, int& rc) {
    // Without --city the observer is the station record data::Qth, labelled by its call sign and
    // position.
    const data::QthRecord& q = data::Qth;
    observer = {q.latitude, q.longitude, q.height};
    char where[96];
    if (city.empty()) {
        std::string call = data::field_string(q.call);
        std::snprintf(where, sizeof where, " (%.3f N, %.3f W)", q.latitude, q.longitude);
        place = platform::printable(call) + where;
        return true;
    }
    std::string error;
    const int index = data::find_city(city, error);
    // An unknown city is a usage error (status 2). A city whose stored position is unusable is a
    // failure (status 1).
    if (index < 0) {
        rc = usage_error(error);
        return false;
    }
    const data::CityRecord& c = data::CityTable[static_cast<std::size_t>(index)];
    if (!data::position_usable(c.latitude, c.longitude, c.height)) {
        rc = failure("the city's latitude, longitude or height is not usable");
        return false;
    }
    observer = {c.latitude, c.longitude, c.height};
    std::snprintf(where, sizeof where, " (%.3f N, %.3f W)", c.latitude, c.longitude);
    place = platform::printable(data::field_string(c.name)) + where;
    return true;
}

void warn_if_old(const data::SatRecord& r, double start) {
    // Both values are Julian days, so the age is in days. An age above data::StaleElementDays only
    // warns, and the picture is still drawn.
    const double age = start - r.epoch;
    if (age > data::StaleElementDays)
        std::fprintf(stderr, "kormelin-report: warning: the elements of %s are %.0f days older than the picture's start\n",
                     name_of(r).c_str(), age);
}

std::string sample_text(const char* label, const pictures::SkySample& s) {
    // snprintf cuts the line at 95 characters rather than overrun the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %s az %.2f el %.2f", label, pictures::date_of(s.time).c_str(),
                  pictures::time_of_day(s.time).c_str(), s.azimuth, s.elevation);
    return text;
}

void print_pass(const std::string& file, const pictures::SkyPass& p) {
    std::printf("%s  %s  %s  %s\n", platform::printable(file).c_str(), sample_text("AOS", p.aos).c_str(),
                sample_text("MAX", p.culmination).c_str(), sample_text("LOS", p.los).c_str());
}

bool written_out(int& rc) {
    // Flushing brings out a failed write of the pass list here, so it becomes status 1 instead of
    // going unseen at exit.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("kormelin-report: writing the list of passes");
        rc = 1;
        return false;
    }
    return true;
}

int skyplot(int argc, char** argv) {
    Options o;
    int rc = 0;
    if (!read_options(argc, argv, true, o, rc)) return rc;
    if (o.sat.empty()) return usage_error("--sat is required");
    // A list or "all" is refused because a sky plot draws one satellite; commas are how timeline
    // takes several.
    if (o.sat == "all" || o.sat.find(',') != std::string::npos)
        return usage_error("skyplot takes one satellite: give --sat one number or name");
    if (o.epoch.empty()) return usage_error("--epoch is required");
    if (o.out.empty()) return usage_error("--out is required");
    pictures::PictureFormat format{};
    if (!pictures::format_of(o.out, format)) return usage_error("--out must name a .png, .svg or .pdf file");
    int passes = 1;
    if (!o.passes.empty()) {
        double n = 0.0;
        // Whole numbers from 1 to MaxPasses only: "2.0" gives 2 passes, while "2.5" and "0" are
        // refused.
        if (!read_number(o.passes, n) || n < 1.0 || n > MaxPasses || n != std::floor(n))
            return usage_error("--passes needs a whole number from 1 to " + std::to_string(MaxPasses));
        passes = static_cast<int>(n);
    }
    radio::RotorRange range;
    if (!o.route.empty() && !radio::read_range(o.route, range.azimuth_min, range.azimuth_max))
        return usage_error("--route needs the rotator's azimuth range LOW:HIGH in degrees, like 0:450");
    double epoch = 0.0;
    std::string error;
    // The epoch, like every option check and the mask file, is dealt with before start, so these
    // mistakes are reported without reading the data files.
    if (!parse_epoch(o.epoch, epoch, error)) return usage_error(error);
    pictures::HorizonMask mask;
    if (!o.mask.empty() && !pictures::read_mask_file(o.mask, mask, error)) return failure(error);
    if (!start(o, rc)) return rc;

    const int slot = data::find_satellite(o.sat, error);
    if (slot < 0) return usage_error(error);
    pictures::PassSource source;
    source.sat = data::SatTable[static_cast<std::size_t>(slot)];
    source.home = data::Qth;
    source.engine = screen::run_engine();
    std::string place;
    if (!observer_of(o.city, source.observer, place, rc)) return rc;
    warn_if_old(source.sat, epoch);

    pictures::PassFinder finder(source);
    // Elements unusable at the epoch stop the sky plot. timeline instead keeps such a satellite as
    // a row with its problem.
    if (!finder.usable(epoch, error)) return failure(name_of(source.sat) + ": " + error);
    std::vector<pictures::SkyPlot> plots;
    double from = epoch;
    for (int i = 0; i < passes; ++i) {
        pictures::SkyPlot plot;
        // After the first pass the search starts after from, which is the previous pass's LOS, so
        // the plots show consecutive passes. The loop ends early when no further pass is found.
        if (!finder.pass_from(from, i > 0, plot.pass)) break;
        plot.satellite = name_of(source.sat);
        plot.place = place;
        // Points at the local mask, which lives until skyplot returns, as plots does.
        plot.mask = mask.empty() ? nullptr : &mask;
        if (!o.route.empty()) {
            plot.with_route = true;
            plot.range = range;
            plot.route = pictures::plan_pass_route(plot.pass, range);
        }
        from = plot.pass.los.time;
        plots.push_back(std::move(plot));
    }
    if (plots.empty()) return failure(name_of(source.sat) + ": no pass found within the pass search's reach");
    // Finding fewer passes than asked only warns; the ones found are still written.
    if (static_cast<int>(plots.size()) < passes)
        std::fprintf(stderr, "kormelin-report: warning: only %zu passes found\n", plots.size());

    std::vector<std::string> written;
    const int pages = static_cast<int>(plots.size());
    const bool ok = pictures::write_pages(
        o.out, pictures::SkyPlotWidth, pictures::SkyPlotHeight, pages,
        [&plots](cairo_t* cr, int page) { pictures::draw_sky_plot(cr, plots[static_cast<std::size_t>(page)]); },
        written, error);
    if (!ok) return failure(error);
    // write_pages yields one name per page for numbered pictures, or a single name for a
    // multi-page PDF. In that case every pass line names that one file.
    for (std::size_t i = 0; i < plots.size(); ++i)
        print_pass(written.size() == plots.size() ? written[i] : written.front(), plots[i].pass);
    return written_out(rc) ? 0 : rc;
}

int timeline(int argc, char** argv) {
    Options o;
    int rc = 0;
    if (!read_options(argc, argv, false, o, rc)) return rc;
    // True when both options or neither are given, so exactly one of --sat and --group is
    // required.
    if (o.sat.empty() == o.group.empty()) return usage_error("give either --sat or --group");
    if (!o.group.empty() && o.group.size() != 1) return usage_error("--group needs one letter");
    if (o.epoch.empty()) return usage_error("--epoch is required");
    if (o.hours.empty()) return usage_error("--hours is required");
    if (o.out.empty()) return usage_error("--out is required");
    pictures::PictureFormat format{};
    if (!pictures::format_of(o.out, format)) return usage_error("--out must name a .png, .svg or .pdf file");
    double hours = 0.0;
    if (!read_number(o.hours, hours) || hours <= 0.0 || hours > MaxHours)
        return usage_error("--hours needs a number of hours above 0 and at most 240");
    double epoch = 0.0;
    std::string error;
    if (!parse_epoch(o.epoch, epoch, error)) return usage_error(error);
    if (!start(o, rc)) return rc;

    // The satellites named, in slot order without repeats.
    std::vector<bool> chosen(data::SatSlots, false);
    if (!o.group.empty()) {
        for (int i = 0; i < data::SatSlots; ++i) {
            const data::SatRecord& r = data::SatTable[static_cast<std::size_t>(i)];
            chosen[static_cast<std::size_t>(i)] = !data::is_empty(r) && data::in_group(r.groups, sizeof r.groups, o.group[0]);
        }
    } else if (o.sat == "all") {
        for (int i = 0; i < data::SatSlots; ++i)
            chosen[static_cast<std::size_t>(i)] = !data::is_empty(data::SatTable[static_cast<std::size_t>(i)]);
    } else {
        std::size_t from = 0;
        // Splits --sat at commas and looks up each piece; the first piece find_satellite rejects
        // ends the run with a usage error. Rows follow slot order without repeats, not the order
        // given: names for slots 7, 3 and 7 give rows 3 and 7.
        while (from <= o.sat.size()) {
            const std::size_t comma = std::min(o.sat.find(',', from), o.sat.size());
            const int slot = data::find_satellite(o.sat.substr(from, comma - from), error);
            if (slot < 0) return usage_error(error);
            chosen[static_cast<std::size_t>(slot)] = true;
            from = comma + 1;
        }
    }
    std::vector<int> slots;
    for (int i = 0; i < data::SatSlots; ++i)
        if (chosen[static_cast<std::size_t>(i)]) slots.push_back(i);
    if (slots.empty()) return usage_error("no satellite in group " + o.group);
    if (static_cast<int>(slots.size()) > MaxTimelineRows)
        return usage_error("a timeline holds at most " + std::to_string(MaxTimelineRows) + " satellites");

    pictures::Timeline line;
    line.start = epoch;
    // Epochs are Julian days, so hours are divided by 24: --hours 36 ends the timeline 1.5 days
    // after the epoch.
    line.end = epoch + hours / 24.0;
    pictures::PassSource source;
    source.home = data::Qth;
    source.engine = screen::run_engine();
    // One PassSource serves every row; only its sat changes from satellite to satellite.
    if (!observer_of(o.city, source.observer, line.place, rc)) return rc;
    for (int slot : slots) {
        source.sat = data::SatTable[static_cast<std::size_t>(slot)];
        warn_if_old(source.sat, epoch);
        pictures::TimelineRow row;
        row.satellite = name_of(source.sat);
        pictures::PassFinder finder(source);
        // A satellite with unusable elements still gets a row, holding the problem text and no
        // passes.
        if (!finder.usable(epoch, row.problem)) {
            line.rows.push_back(std::move(row));
            continue;
        }
        double from = epoch;
        pictures::SkyPass pass;
        bool after = false;
        // Each search starts after the previous LOS. A pass whose AOS comes before the end is kept
        // even if its LOS falls after it, and the first pass starting at or after the end closes
        // the row.
        while (finder.pass_times_from(from, after, pass) && pass.aos.time < line.end) {
            row.passes.push_back(pass);
            from = pass.los.time;
            after = true;
        }
        if (row.passes.empty()) row.problem = "no pass";
        line.rows.push_back(std::move(row));
    }
    std::vector<std::string> written;
    // The timeline is one page whose height grows with its rows.
    const bool ok = pictures::write_pages(
        o.out, pictures::TimelineWidth, pictures::timeline_height(line), 1,
        [&line](cairo_t* cr, int) { pictures::draw_timeline(cr, line); }, written, error);
    if (!ok) return failure(error);
    // Pass lines are printed only after the file is written, row by row in slot order, each named
    // by its satellite instead of a file.
    for (std::size_t r = 0; r < line.rows.size(); ++r)
        for (const pictures::SkyPass& p : line.rows[r].passes) print_pass(line.rows[r].satellite, p);
    return written_out(rc) ? 0 : rc;
}

}  // namespace

int run(int argc, char** argv) {
    // Anything other than the two subcommand names, including no argument at all, returns
    // NotAPicture rather than a usage error.
    if (argc < 2) return NotAPicture;
    if (std::strcmp(argv[1], "skyplot") == 0) return skyplot(argc, argv);
    if (std::strcmp(argv[1], "timeline") == 0) return timeline(argc, argv);
    return NotAPicture;
}

}  // namespace report_pictures
