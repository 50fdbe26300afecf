// Texts of times of day: nine display styles, lengths of spans, parsing of "hour:minute" and
// splitting a leading time word off a text.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/calendar/Times.h"

// Morning and afternoon words; the second member serves hours of 12 and above.
inline const char* const AmPmWords[2] = {"am", "pm"};
inline const char* const GozenGogoWords[2] = {"午前", "午後"};

// The text looks like a time word of a time-set list: its first ":" is not its first character
// and every byte is one of "0123456789:~+-aApPmM,?apx".
bool IsTimeText(const std::string& Text);
// Two-digit hour and minute ("09:05").
std::string TimeToStrHM(const RTime& Time);
// Hour before the first ":", minute after it; a part that is no plain integer counts as 0.
RTime StrToTimeEx(const std::string& Text);
// The time in style 0..8 (see the styles in TimeStrs.cpp); any other style gives an empty text.
std::string TimeToStrStyle(const RTime& Time, int32_t Style);
// Length from A to B: style 0 hours and minutes ("1時間30分", empty for no length), style 1
// minutes only ("90分"); any other style gives an empty text.
std::string TimeSpanToStr(const RTime& A, const RTime& B, int32_t Style);
// Distance of event B from time A: "…前" while A is earlier, "から…経過" once A is later.
std::string TimeDistanceToStr(const RTime& A, const RTime& B, int32_t Style);
// Cuts a leading time word (and the blank after it) off Text into Word; Word is empty and Text
// unchanged when the text does not begin with one.
void SplitTimeText(std::string& Text, std::string& Word);
