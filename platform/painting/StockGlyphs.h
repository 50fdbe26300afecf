// Button pictures named by what the button does. Each comes from the desktop's freedesktop icon
// theme through Qt's theme lookup; when no installed theme holds one, it is drawn here.
#pragma once

#include <cstdint>

#include "platform/painting/Graphics.h"

enum class TStockGlyph {
  Menu,           // the program's whole menu
  Books,          // the schedule books
  NewItem,        // adding items from templates
  EditItem,       // editing an item
  Find,           // searching
  StyleList,      // the list of styles (calendar pages)
  StyleSettings,  // the settings of a style
  Add,            // add an entry to a list
  Remove,         // remove an entry from a list
  More,           // edit the entry in a dialog
  Duplicate,      // copy the entry
  Properties,     // the properties of the whole
  Undo,
  Print,
  Help,
  Up,
  Down,
  Template,       // a built-in style to start from
  Clock,          // the current time
  Count
};

// Bitmap becomes a Size x Size picture of Glyph: the theme's when an installed theme holds one,
// else the drawn one. Pixels the picture leaves open are clFuchsia (the buttons' transparent
// colour); half-covered edge pixels are blended onto the button face.
void LoadStockGlyph(TBitmap& Bitmap, TStockGlyph Glyph, int32_t Size = 16);

// The same with the drawn picture, whatever the desktop has installed.
void DrawStockGlyph(TBitmap& Bitmap, TStockGlyph Glyph, int32_t Size = 16);

// Whether an installed icon theme holds a picture for Glyph.
bool ThemeHasStockGlyph(TStockGlyph Glyph);

// Whether Bitmap shows anything: a pixel that is not clFuchsia.
bool HasVisiblePixels(TBitmap& Bitmap);
