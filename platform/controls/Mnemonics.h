// The marked letters of a window's captions ("日付(&D)"): Alt with the letter goes to the control
// the caption names, never into the control that has the keyboard as a typed character.
#pragma once

// Watches the keys of the running application for Alt with a letter (made once, with the first
// windowed control). Qt's shortcuts take the marked letters of the labels and buttons that show;
// a key none of them took reaches the control with the keyboard without its character, and when
// no control acts on it, it goes to the control of the window that a caption marks with that
// letter on a page not shown (its page is chosen first), the next one after the keyboard in the
// window's order, or nowhere.
void WatchMnemonicKeys();
