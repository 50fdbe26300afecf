// Text that a person types, pastes or drops comes into the program here. The program keeps text
// in code page 932, which cannot hold every character: each character it cannot hold becomes "?",
// and the person is told so once, before the text is taken, in a notice that names those
// characters and leaves the keys where they were going (while it shows, it names every such
// character since it opened). A look-alike that code page 932 holds
// ("〜" as "～") is taken without a word.
#pragma once

#include <string>

#include <QString>

// What the program keeps of Text: Text with every character code page 932 cannot hold replaced
// by "?"; such characters are said in the notice. Text itself when it holds them all.
QString KeptTypedText(const QString& Text);
// KeptTypedText as code page 932.
std::string TakeTypedText(const QString& Text);
// The desktop clipboard's text as a paste takes it: through TakeTypedText, with CR LF line ends.
// Throws EClipboardError when the clipboard cannot be opened.
std::string TakeClipboardText();

// The notice's text while it shows, else empty; and its closing (for tests and for a window that
// goes away).
QString UnholdableNoticeText();
void CloseUnholdableNotice();
