// A print or export run with its progress box, and the prompts that pause or stop a printout.
#pragma once

#include <functional>

namespace vkm {

// Where the next percentage goes (row, column): the box corner (17, 53) after
// ShowPrintProgressBox and ClearProgressBox, the percentage inside the box (19, 70) after
// SetProgressOrigin. One per program.
extern int ProgressRow;
extern int ProgressColumn;

// Result of the pause checks: 1 cancel the printout, 2 go on, 3 no pause was asked for.
extern int PrintStopFlag;

// Saves the screen in area 2, shows the progress box and runs the program's report run, which
// ends its print job and then restores area 2; anything a run left unsent is sent when it
// returns.
void RunReportWithProgress(const std::function<void()>& reportRun);

// The box "Imprimiendo... 999.99%" on rows 17-21 from column 53; Answer := ""; colour left 0,7.
void ShowPrintProgressBox();
// Colour 15,7 and the progress origin on the percentage of the box.
void SetProgressOrigin();
// Writes `percent` at the progress origin as "###.##%" in 15,7 (a report run calls it with
// item x 100 / items).
void ShowProgressPercent(double percent);
// Blanks rows 17-21 from column 53 for 26 columns in 15,7; colour left 0,7.
void ClearProgressBox();

// Polls the keyboard: a capital "P" pauses the printout with a prompt on row 23 ("C" or "c"
// cancels with a message, any other key goes on and shows the printing status). Returns and sets
// PrintStopFlag.
int CheckPrintStop();
// The same with its prompt on row 24; only a capital "C" cancels, and no message follows.
int CheckPrintStopBar();
// "Enter=continuar   C=cancelar   ESC=regresar" on row 24; the key typed goes into Answer.
void AskContinueCancelBack();
// The printer-ready box ("1 = imprimir,  C = cancelar"); the character typed goes into Answer.
void ConfirmPrinterReady();

}  // namespace vkm
