// The printer as a byte stream (LPRINT). A print run is one job for the configured destination
// (VKM_PRINTER): a file is opened at the job's first statement and takes the job in large pieces
// while it is printed, a print command gets all of it when it ends. Printer trouble (a
// destination that cannot be opened, fails, or takes nothing for the printer time-out) is raised
// at the statement that opened the file or sent the piece, or at the end of the job, and the
// handler's retry sends again what the destination has not taken: nothing is lost, a file never
// gets a byte twice. A printing program ends its job while its progress box is still up, so the
// printer message comes where the printing stands.
#pragma once

#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>

namespace vkm {

struct Tab {
  int column;  // TAB(n): 1-based; counts every byte already sent on the line
};

using PrintItem = std::variant<std::string_view, Tab>;

// LPRINT item; item; ...: the items are CP437 bytes (print-mode bytes included) and TAB
// positions; without `endLine` the statement ends with ";" (the line goes on).
// Printer trouble is raised at `here` when the statement opens the job's file (the first of the
// job) or completes a piece for a file; a statement the handler gives up on prints nothing.
void LPrint(std::initializer_list<PrintItem> items, bool endLine = true,
            std::source_location here = std::source_location::current());

// LPRINT of one whole line, the same bytes as LPrint({line}): for report lines made ready
// before they are printed.
void LPrintLine(std::string_view line, std::source_location here = std::source_location::current());

// WIDTH LPRINT n: a line that reaches n bytes goes on on the next line (CR LF put in before its
// next byte). Until a program sets it the width is 80, as in BASIC; 255 (or anything outside
// 1-254) means lines never wrap.
void SetPrinterWidth(int width);

// Ends the current print job: sends it, and raises printer failures (24 time-out, 25 fault, 27
// out of paper) at `here` until it is all out or the handler gives it up. The next LPRINT starts
// a new job, on a fresh line.
void EndPrintJob(std::source_location here = std::source_location::current());

}  // namespace vkm

namespace vkm::session {

// Internal to the platform layer: ends the print job with one try at sending it and without
// reporting anything (before a replacing start and at the program's end).
void ClosePrintJob();

}  // namespace vkm::session
