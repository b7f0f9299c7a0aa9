/*
 * Sets up orbit models and screen pages for the reports that hold their own models. The epoch text
 * supplies the year for the sidereal reference, and new_screen_page_at redraws the header with the
 * instant reached before handing the screen back to the data rows.
 */
#include "reports/report_model.h"

#include <cmath>
#include <cstring>

#include "data/number_text.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_state.h"

namespace reports {

double reference_year(const char* epoch_text) {
    const std::size_t len = std::strlen(epoch_text);
    // At most four characters are read, starting at offset 5 (characters 6 to 9). A text of five
    // characters or fewer gives 0.0.
    return len > 5 ? data::decimal_value(epoch_text + 5, len - 5 < 4 ? len - 5 : 4) : 0.0;
}

void place_observer(orbit::Model& m, const data::SatRecord& rec, const data::CityRecord& who, double year) {
    m = screen::home_model();
    orbit::set_observer(m, who.latitude, who.longitude, who.height, year);
    orbit::set_attitude_vector(m, rec);
}

void new_screen_page_at(const char* sat_name, timecal::JulianDay instant) {
    platform::full_window();
    char text[20];
    std::int16_t st = 0;
    timecal::julian_to_text(instant, text, st, 1);
    show_report_header(sat_name, text);
    platform::text_window(1, DataTop, platform::ScreenCols, DataBottom);
    ScreenLineCount = DataTop;
}

// Exactly 16 name bytes are copied, and the zero-filled 17th byte terminates the text.
SatName::SatName(const data::SatRecord& rec) { std::memcpy(text, rec.name, 16); }

}  // namespace reports
