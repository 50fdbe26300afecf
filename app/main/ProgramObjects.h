// The program's shared objects around the main window: the fonts, the drawing work bitmaps, the
// printer and the settings (read with the command line), made before the window and freed after
// it, with the application's own objects.
#pragma once

void CreateProgramObjects();
void FreeProgramObjects();
