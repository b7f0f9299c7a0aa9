/*
 * Writes pictures drawn by a caller's callback to PNG, SVG or PDF files with cairo, choosing the
 * format from the name's ending. A PDF holds every page in one file. SVG and PNG get one file per
 * page, numbered when there is more than one. Each page is drawn through draw_into, which reports
 * the context's status. Vector surfaces are closed through finished, which removes the file when
 * the surface failed. The name of each file written is appended to written, in page order.
 */
#include "pictures/picture_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace pictures {
namespace {

std::string lower(std::string s) {
    // Lowers the whole path so 'Map.PNG' is taken as PNG. The cast to unsigned char keeps tolower
    // defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
    // Strictly longer than the tail, so a bare '.png' with no name before it is refused.
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The surface's status, and the file gone when it failed.
bool finished(cairo_surface_t* surface, const std::string& name, std::string& error) {
    cairo_surface_finish(surface);
    // The status is read after finishing, so errors met while finishing the file are reported too.
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    error = "cannot write " + name + ": " + cairo_status_to_string(status);
    // Removes the failed file; an error from remove itself is ignored.
    std::remove(name.c_str());
    return false;
}

bool draw_into(cairo_surface_t* surface, int page, const DrawPage& draw, std::string& error, const std::string& name) {
    cairo_t* cr = cairo_create(surface);
    // The callback draws the page numbered from 0. Errors it causes stay on the context, which is
    // read next.
    draw(cr, page);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    error = "cannot draw " + name + ": " + cairo_status_to_string(status);
    return false;
}

}  // namespace

bool format_of(const std::string& path, PictureFormat& format) {
    const std::string name = lower(path);
    if (ends_with(name, ".png")) format = PictureFormat::Png;
    else if (ends_with(name, ".svg")) format = PictureFormat::Svg;
    else if (ends_with(name, ".pdf")) format = PictureFormat::Pdf;
    else return false;
    return true;
}

std::string numbered_name(const std::string& path, int page, int pages) {
    // One page keeps the name as given. Otherwise pages count from 1: 'sky.png' with 3 pages gives
    // 'sky-2.png' for page 2. write_pages checks the ending first, so a dot is found.
    if (pages <= 1) return path;
    const std::size_t dot = path.rfind('.');
    return path.substr(0, dot) + "-" + std::to_string(page) + path.substr(dot);
}

bool write_pages(const std::string& path, int width, int height, int pages, const DrawPage& draw,
                 std::vector<std::string>& written, std::string& error) {
    PictureFormat format = PictureFormat::Png;
    if (!format_of(path, format)) {
        error = "the picture's name must end in .png, .svg or .pdf: " + path;
        return false;
    }
    if (format == PictureFormat::Pdf) {
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
        for (int i = 0; i < pages; ++i) {
            if (!draw_into(surface, i, draw, error, path)) {
                // On a failed page the surface is still finished and destroyed, and the partial
                // file removed.
                finished(surface, path, error);
                std::remove(path.c_str());
                return false;
            }
            // Ends the page, so the next draw starts a new page in the same file.
            cairo_surface_show_page(surface);
        }
        if (!finished(surface, path, error)) return false;
        written.push_back(path);
        return true;
    }
    for (int i = 0; i < pages; ++i) {
        const std::string name = numbered_name(path, i + 1, pages);
        if (format == PictureFormat::Svg) {
            cairo_surface_t* surface = cairo_svg_surface_create(name.c_str(), width, height);
            if (!draw_into(surface, i, draw, error, name)) {
                // Finishing reports into a discarded string, so the SVG drawing error is the one
                // returned.
                std::string ignored;
                finished(surface, name, ignored);
                std::remove(name.c_str());
                return false;
            }
            if (!finished(surface, name, error)) return false;
        } else {
            // PNG pages are drawn in memory without alpha, and written out only when the drawing
            // succeeded.
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
            bool ok = draw_into(surface, i, draw, error, name);
            if (ok) {
                // Flushes pending drawing into the pixels before they are written out.
                cairo_surface_flush(surface);
                const cairo_status_t status = cairo_surface_write_to_png(surface, name.c_str());
                if (status != CAIRO_STATUS_SUCCESS) {
                    error = "cannot write " + name + ": " + cairo_status_to_string(status);
                    // Removes a partly written PNG.
                    std::remove(name.c_str());
                    ok = false;
                }
            }
            // Destroyed on both outcomes, since the image surface owns no file.
            cairo_surface_destroy(surface);
            if (!ok) return false;
        }
        // A failure on a later page leaves the earlier pages' files on disk, already listed in
        // written.
        written.push_back(name);
    }
    return true;
}

}  // namespace pictures
