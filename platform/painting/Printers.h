// The printer object: the selected printer's resolution, paper and printable area, its canvas and
// the print job. Without a printer it answers for an A4 sheet at 360 dots per inch.
//
// Pages are laid out on paper in dots of PrintDotsPerInch, whatever the printer's own resolution:
// what the drawing code draws one dot wide (the thinnest border, a row line, the pen of a wavy
// border) is then a line a person sees on paper, where a dot of a 1200-dpi device is too thin to
// show. Text and lines stay outlines on the device, at its own resolution.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/system/Classes.h"
#include "platform/painting/Graphics.h"
#include "platform/painting/Types.h"

class QPrinter;
class QTemporaryFile;

// What the printer can set (PrintCaps).
constexpr uint32_t nkPcPaperSize = 1;
constexpr uint32_t nkPcOrientation = 2;

// Paper size numbers.
constexpr int32_t DMPAPER_LETTER = 1;
constexpr int32_t DMPAPER_LEGAL = 5;
constexpr int32_t DMPAPER_A3 = 8;
constexpr int32_t DMPAPER_A4 = 9;
constexpr int32_t DMPAPER_A5 = 11;
constexpr int32_t DMPAPER_B4 = 12;
constexpr int32_t DMPAPER_B5 = 13;
constexpr int32_t DMPAPER_JAPANESE_POSTCARD = 43;
constexpr int32_t DMPAPER_USER = 256;

enum TPrinterOrientation { poPortrait, poLandscape };

// The progress a print shows the person: told the page the print goes on to ("3 / 10 ページ"); it
// stops the print by raising EAbort (WorkProgress.h). PrintProgressMaker makes one for each print
// that writes something (the controls set it to their progress dialog); unset, a print shows none.
using TPrintProgress = std::function<void(const std::string& Page)>;
std::function<TPrintProgress()>& PrintProgressMaker();

// The resolution pages are laid out and drawn in on paper: two pixels of the usual 96-dpi screen a
// dot, so that the page at 200 % zoom is the paper dot for dot.
constexpr int32_t PrintDotsPerInch = 192;

class TNkPrinter : public TObject {
public:
  TNkPrinter();
  ~TNkPrinter() override;

  // Whether a printer is installed and selected.
  virtual bool ExistsPrinter();
  // Whether the print dialog can be had to print into a file (PDF) where no printer is installed:
  // a program with windows.
  virtual bool CanPrintToFile();
  // Prints into a PDF file (name in code page 932) in place of a printer; the file then counts as
  // the selected printer.
  void SetOutputFileName(const std::string& FileName);
  // Dots per inch, X and Y.
  virtual TPoint DPI();
  // Physical paper size in dots (in the current orientation).
  virtual TPoint PaperExtent();
  // Printable width and height in dots.
  virtual TPoint PageExtent();
  // Offset of the printable area from the paper's corner in dots.
  virtual TPoint Offset();
  uint32_t PrintCaps();

  int32_t PaperSizeNumber() const { return FPaperSizeNumber; }
  void SetPaperSizeNumber(int32_t Value);
  bool HasPaperSizeNumber(int32_t Number) const;
  // The names of the paper sizes the printer offers, in its order.
  void PaperSizeNames(TStrings* Names) const;
  // The current paper size's position in that list; -1 for the user-defined size.
  int32_t PaperSizeIndex() const;
  // The paper size number at Index of that list; the current number outside the list.
  int32_t GetPaperSizeNumber(int32_t Index) const;
  // The physical paper width and height in tenths of a millimetre (in the current orientation).
  TPoint PaperSizeTenthMm();
  // The user-defined paper size in dots, used with paper number DMPAPER_USER.
  TPoint UserPaperExtent() const { return FUserPaperExtent; }
  void SetUserPaperExtent(TPoint Value);
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);
  // Hands the paper and orientation to the printer.
  void ApplySettings();

  // The page canvas while a document is open (fonts at the printer's resolution).
  virtual TCanvas* Canvas();
  // Opens the print job; raises Exception, naming the printer or the output file, when the job
  // cannot be opened.
  // Into a file, the pages go to a spool file that EndDoc saves whole as the file (SaveFileSafely);
  // EndDoc raises Exception, naming the file and where it can why, when the painter could not end
  // the document or the file could not be written, and the file asked for is left as it was.
  // A named pipe is opened here, so that a pipe no program reads is refused before anything is
  // drawn, and EndDoc writes the document into it from its first byte to its last.
  virtual void BeginDoc(const std::string& Title);
  // A print that has run a while shows its progress; NewPage raises EAbort (WorkProgress.h) once
  // the person stopped it, and EndDoc then leaves the file asked for as it was.
  virtual void NewPage();
  virtual void EndDoc();
  // How many pages the document will hold, for its progress (0: not known).
  void SetPageTotal(int32_t Pages) { FPageTotal = Pages; }
  bool Printing() const { return FPrinting; }
  // How many times the document is to be drawn while printing: the copies asked for where the
  // output makes none itself (a PDF file), else 1 (a printer that makes them, the preview); and
  // whether the copies are collated (each copy whole) rather than each page repeated.
  virtual int32_t Copies();
  virtual bool CollateCopies();

  // The print preview window (Caption in code page 932): PaintPages draws the document
  // (BeginDoc to EndDoc) with the pages chosen (numbers from 1, 0 = not given), for the preview
  // and again when the user prints from it. Where no printer is installed the window prints into a
  // PDF file that its print dialog names (CanPrintToFile); that file printer is dropped again when
  // the window closes. Returns true when it printed; false at once when neither can be had.
  bool Preview(const std::string& Caption, const std::function<void(int32_t FromPage, int32_t ToPage)>& PaintPages);

protected:
  QPrinter* Printer();

private:
  // Lets go of the pipe and the spool's lock of the print that ends.
  void EndTarget();

  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QTemporaryFile> FSpool;  // the pages of a print into a file, until EndDoc
  QString FTarget;                         // the file asked for
  bool FRecording = false;                 // the document is the preview's recording
  TOwned<TCanvas> FCanvas;
  int32_t FPaperSizeNumber = DMPAPER_A4;
  TPoint FUserPaperExtent;
  TPrinterOrientation FOrientation = poPortrait;
  bool FPrinting = false;
  bool FFilePrinter = false;  // FPrinter was made for the preview window of a system without printers
  int FSpoolLock = -1;        // holds the spool file's lock while the print lives
  int FPipe = -1;             // the named pipe printed into, open from BeginDoc to EndDoc
  TPrintProgress FProgress;
  int32_t FPageNo = 0;
  int32_t FPageTotal = 0;
  bool FAborted = false;  // the person stopped the print
};

// The program's printer object: made by CreateAppPrinter at start-up and freed by FreeAppPrinter;
// null before (the page metrics then answer as without a printer).
extern TNkPrinter* AppPrinter;
void CreateAppPrinter();
void FreeAppPrinter();

// Removes the spool files ("velmora-print-*.pdf" in the temporary folder) of prints that did not
// end (a program killed while it printed): those of the user that no living print holds.
void RemoveStaleSpoolFiles();
