// One drawing, three kinds of file: PNG, SVG or PDF, chosen by the file
// name's extension. Several pages go into one PDF, or into numbered
// pictures beside the name given (pass.png: pass-1.png, pass-2.png, ...).
#pragma once

#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace pictures {

enum class PictureFormat { Png, Svg, Pdf };

// False when the name ends in none of .png, .svg, .pdf (any case).
bool format_of(const std::string& path, PictureFormat& format);

// The name of page `page` (from 1) of `pages` for a format that holds one
// page a file; the name itself for a single page.
std::string numbered_name(const std::string& path, int page, int pages);

// Draws page i (from 0) on the context, width x height (pixels, or points
// for PDF).
using DrawPage = std::function<void(cairo_t* cr, int page)>;

// Writes the pages; the names written go into `written`. False with the
// reason; a file left unfinished is removed.
bool write_pages(const std::string& path, int width, int height, int pages, const DrawPage& draw,
                 std::vector<std::string>& written, std::string& error);

}  // namespace pictures
