/*
 * Turns the place names in a Windows time zone's display name into that zone's ID by looking them
 * up in a fixed table. The text asked for and each row's text pass through the same folding before
 * they are compared, so differences in letter case and in spaces or tabs do not matter, while
 * spelling, punctuation and the order of the places do. The scan goes from the top of the table
 * and ends at the first row that matches. Nothing is kept between calls, and a text without a row
 * gives an empty string.
 */
#include "plugins/import/WindowsZones.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// One row of the table. Both views point at string literals, which last as long as the program, so
// a row owns nothing and the table can be constexpr. Several rows may carry the same ID: "Buenos
// Aires" and "City of Buenos Aires" both give "Argentina Standard Time", so a further spelling of
// a name is simply one more row.
struct RWindowsZone {
  // Written without an offset such as "(UTC-10:00)". It is matched as a whole, so a list with one
  // place more or less needs a row of its own, as the Moscow rows with and without Volgograd show.
  std::string_view Places;  // the display name after its offset
  // Handed out exactly as spelt here; only Places is folded for the comparison.
  std::string_view Id;
};

// The display names of the time zones of Windows and their IDs, after Microsoft's list of the time
// zones of Windows (the "Display" values of the registry's Time Zones key, as "tzutil /l" lists
// them on Windows 10 and 11), with the names that earlier versions gave some of them. The IDs are
// those of the Unicode CLDR's windowsZones table, through which ICU names their IANA zones.
constexpr RWindowsZone WindowsZones[] = {
    {"International Date Line West", "Dateline Standard Time"},
    {"Coordinated Universal Time-11", "UTC-11"},
    {"Aleutian Islands", "Aleutian Standard Time"},
    {"Hawaii", "Hawaiian Standard Time"},
    {"Marquesas Islands", "Marquesas Standard Time"},
    {"Alaska", "Alaskan Standard Time"},
    {"Coordinated Universal Time-09", "UTC-09"},
    {"Baja California", "Pacific Standard Time (Mexico)"},
    {"Coordinated Universal Time-08", "UTC-08"},
    {"Pacific Time (US & Canada)", "Pacific Standard Time"},
    {"Arizona", "US Mountain Standard Time"},
    {"Chihuahua, La Paz, Mazatlan", "Mountain Standard Time (Mexico)"},
    {"La Paz, Mazatlan", "Mountain Standard Time (Mexico)"},
    {"Mountain Time (US & Canada)", "Mountain Standard Time"},
    {"Yukon", "Yukon Standard Time"},
    {"Central America", "Central America Standard Time"},
    {"Central Time (US & Canada)", "Central Standard Time"},
    {"Easter Island", "Easter Island Standard Time"},
    {"Guadalajara, Mexico City, Monterrey", "Central Standard Time (Mexico)"},
    {"Saskatchewan", "Canada Central Standard Time"},
    {"Bogota, Lima, Quito, Rio Branco", "SA Pacific Standard Time"},
    {"Bogota, Lima, Quito", "SA Pacific Standard Time"},
    {"Chetumal", "Eastern Standard Time (Mexico)"},
    {"Eastern Time (US & Canada)", "Eastern Standard Time"},
    {"Haiti", "Haiti Standard Time"},
    {"Havana", "Cuba Standard Time"},
    {"Indiana (East)", "US Eastern Standard Time"},
    {"Turks and Caicos", "Turks And Caicos Standard Time"},
    {"Asuncion", "Paraguay Standard Time"},
    {"Atlantic Time (Canada)", "Atlantic Standard Time"},
    {"Caracas", "Venezuela Standard Time"},
    {"Cuiaba", "Central Brazilian Standard Time"},
    {"Georgetown, La Paz, Manaus, San Juan", "SA Western Standard Time"},
    {"Santiago", "Pacific SA Standard Time"},
    {"Newfoundland", "Newfoundland Standard Time"},
    {"Araguaina", "Tocantins Standard Time"},
    {"Brasilia", "E. South America Standard Time"},
    {"Cayenne, Fortaleza", "SA Eastern Standard Time"},
    {"City of Buenos Aires", "Argentina Standard Time"},
    {"Buenos Aires", "Argentina Standard Time"},
    {"Greenland", "Greenland Standard Time"},
    {"Montevideo", "Montevideo Standard Time"},
    {"Punta Arenas", "Magallanes Standard Time"},
    {"Saint Pierre and Miquelon", "Saint Pierre Standard Time"},
    {"Salvador", "Bahia Standard Time"},
    {"Coordinated Universal Time-02", "UTC-02"},
    {"Azores", "Azores Standard Time"},
    {"Cabo Verde Is.", "Cape Verde Standard Time"},
    {"Cape Verde Is.", "Cape Verde Standard Time"},
    {"Coordinated Universal Time", "UTC"},
    {"Dublin, Edinburgh, Lisbon, London", "GMT Standard Time"},
    {"Monrovia, Reykjavik", "Greenwich Standard Time"},
    {"Sao Tome", "Sao Tome Standard Time"},
    {"Casablanca", "Morocco Standard Time"},
    {"Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", "W. Europe Standard Time"},
    {"Belgrade, Bratislava, Budapest, Ljubljana, Prague", "Central Europe Standard Time"},
    {"Brussels, Copenhagen, Madrid, Paris", "Romance Standard Time"},
    {"Sarajevo, Skopje, Warsaw, Zagreb", "Central European Standard Time"},
    {"West Central Africa", "W. Central Africa Standard Time"},
    {"Amman", "Jordan Standard Time"},
    {"Athens, Bucharest", "GTB Standard Time"},
    {"Beirut", "Middle East Standard Time"},
    {"Cairo", "Egypt Standard Time"},
    {"Chisinau", "E. Europe Standard Time"},
    {"E. Europe", "E. Europe Standard Time"},
    {"Damascus", "Syria Standard Time"},
    {"Gaza, Hebron", "West Bank Standard Time"},
    {"Harare, Pretoria", "South Africa Standard Time"},
    {"Helsinki, Kyiv, Riga, Sofia, Tallinn, Vilnius", "FLE Standard Time"},
    {"Helsinki, Kiev, Riga, Sofia, Tallinn, Vilnius", "FLE Standard Time"},
    {"Jerusalem", "Israel Standard Time"},
    {"Juba", "South Sudan Standard Time"},
    {"Kaliningrad", "Kaliningrad Standard Time"},
    {"Khartoum", "Sudan Standard Time"},
    {"Tripoli", "Libya Standard Time"},
    {"Windhoek", "Namibia Standard Time"},
    {"Baghdad", "Arabic Standard Time"},
    {"Istanbul", "Turkey Standard Time"},
    {"Kuwait, Riyadh", "Arab Standard Time"},
    {"Minsk", "Belarus Standard Time"},
    {"Moscow, St. Petersburg", "Russian Standard Time"},
    {"Moscow, St. Petersburg, Volgograd", "Russian Standard Time"},
    {"Nairobi", "E. Africa Standard Time"},
    {"Volgograd", "Volgograd Standard Time"},
    {"Tehran", "Iran Standard Time"},
    {"Abu Dhabi, Muscat", "Arabian Standard Time"},
    {"Astrakhan, Ulyanovsk", "Astrakhan Standard Time"},
    {"Baku", "Azerbaijan Standard Time"},
    {"Izhevsk, Samara", "Russia Time Zone 3"},
    {"Port Louis", "Mauritius Standard Time"},
    {"Saratov", "Saratov Standard Time"},
    {"Tbilisi", "Georgian Standard Time"},
    {"Yerevan", "Caucasus Standard Time"},
    {"Kabul", "Afghanistan Standard Time"},
    {"Ashgabat, Tashkent", "West Asia Standard Time"},
    {"Ekaterinburg", "Ekaterinburg Standard Time"},
    {"Islamabad, Karachi", "Pakistan Standard Time"},
    {"Qyzylorda", "Qyzylorda Standard Time"},
    {"Chennai, Kolkata, Mumbai, New Delhi", "India Standard Time"},
    {"Sri Jayawardenepura", "Sri Lanka Standard Time"},
    {"Kathmandu", "Nepal Standard Time"},
    {"Astana", "Central Asia Standard Time"},
    {"Dhaka", "Bangladesh Standard Time"},
    {"Omsk", "Omsk Standard Time"},
    {"Yangon (Rangoon)", "Myanmar Standard Time"},
    {"Bangkok, Hanoi, Jakarta", "SE Asia Standard Time"},
    {"Barnaul, Gorno-Altaysk", "Altai Standard Time"},
    {"Hovd", "W. Mongolia Standard Time"},
    {"Krasnoyarsk", "North Asia Standard Time"},
    {"Novosibirsk", "N. Central Asia Standard Time"},
    {"Tomsk", "Tomsk Standard Time"},
    {"Beijing, Chongqing, Hong Kong, Urumqi", "China Standard Time"},
    {"Irkutsk", "North Asia East Standard Time"},
    {"Kuala Lumpur, Singapore", "Singapore Standard Time"},
    {"Perth", "W. Australia Standard Time"},
    {"Taipei", "Taipei Standard Time"},
    {"Ulaanbaatar", "Ulaanbaatar Standard Time"},
    {"Eucla", "Aus Central W. Standard Time"},
    {"Chita", "Transbaikal Standard Time"},
    {"Osaka, Sapporo, Tokyo", "Tokyo Standard Time"},
    {"Pyongyang", "North Korea Standard Time"},
    {"Seoul", "Korea Standard Time"},
    {"Yakutsk", "Yakutsk Standard Time"},
    {"Adelaide", "Cen. Australia Standard Time"},
    {"Darwin", "AUS Central Standard Time"},
    {"Brisbane", "E. Australia Standard Time"},
    {"Canberra, Melbourne, Sydney", "AUS Eastern Standard Time"},
    {"Guam, Port Moresby", "West Pacific Standard Time"},
    {"Hobart", "Tasmania Standard Time"},
    {"Vladivostok", "Vladivostok Standard Time"},
    {"Lord Howe Island", "Lord Howe Standard Time"},
    {"Bougainville Island", "Bougainville Standard Time"},
    {"Chokurdakh", "Russia Time Zone 10"},
    {"Magadan", "Magadan Standard Time"},
    {"Norfolk Island", "Norfolk Standard Time"},
    {"Sakhalin", "Sakhalin Standard Time"},
    {"Solomon Is., New Caledonia", "Central Pacific Standard Time"},
    {"Anadyr, Petropavlovsk-Kamchatsky", "Russia Time Zone 11"},
    {"Auckland, Wellington", "New Zealand Standard Time"},
    {"Coordinated Universal Time+12", "UTC+12"},
    {"Fiji", "Fiji Standard Time"},
    {"Chatham Islands", "Chatham Islands Standard Time"},
    {"Coordinated Universal Time+13", "UTC+13"},
    {"Nuku'alofa", "Tonga Standard Time"},
    {"Samoa", "Samoa Standard Time"},
    {"Kiritimati Island", "Line Islands Standard Time"},
};

// Text in lower case, its runs of blanks one blank, without blanks at either end.
std::string Folded(std::string_view Text) {
  // Built up one byte at a time; its last character is all the state the loop needs to tell
  // whether a blank has just been written.
  std::string folded;
  for (const char c : Text) {
    // Space and tab alone count as blanks. A line break or a no-break space is kept as a character
    // and makes the text differ from every row.
    if (c == ' ' || c == '\t') {
      // The test for empty drops blanks at the front, the test of the last character shrinks a run
      // to one. A tab becomes a space here, so "Cape\t Verde Is." folds to "cape verde is.".
      if (!folded.empty() && folded.back() != ' ') folded += ' ';
    } else {
      // The cast to unsigned char is needed because std::tolower is undefined for negative values
      // other than EOF, which bytes above 127 would be where char is signed.
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  // Removing one character is enough, since the loop never writes two blanks in a row. Text made
  // up of blanks alone never gets one written and stays empty.
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

}  // namespace

// Places must come without the offset in front: "hawaii" gives "Hawaiian Standard Time", but
// "(UTC-10:00) Hawaii" matches no row. An ID passed in place of the names finds nothing either, as
// only the Places column is searched.
std::string WindowsZoneIdOfPlaces(const std::string& Places) {
  // Folded once before the scan, as it stays the same for each row.
  const std::string places = Folded(Places);
  // Rows are folded afresh during each call, which lets the table keep its readable spelling at
  // the cost of a short string per row looked at. With two rows that fold alike, the upper one
  // would hide the lower.
  const auto found = std::find_if(std::begin(WindowsZones), std::end(WindowsZones),
                                  [&](const RWindowsZone& Z) { return Folded(Z.Places) == places; });
  // No row has an empty ID, so an empty result can only mean that nothing matched. A found ID is
  // copied into a string that the caller owns.
  return found == std::end(WindowsZones) ? std::string() : std::string(found->Id);
}
