#include "foundation/calendar/SunRise.h"

#include <cmath>
#include <numbers>

#include "foundation/calendar/SunPosition.h"

// The minute values of 60 and above (明石市, 石垣市) are kept as they are stored.
const std::array<RSunrisePlace, SunrisePlaceCount> SunrisePlaces{{
    {"北海道札幌市", 43.04, 141.21},
    {"北海道旭川市", 43.46, 142.22},
    {"北海道稚内市", 45.25, 141.40},
    {"北海道釧路市", 42.59, 144.23},
    {"北海道帯広市", 42.55, 143.12},
    {"北海道室蘭市", 42.19, 140.58},
    {"北海道函館市", 41.46, 140.44},
    {"北海道小樽市", 43.11, 141.00},
    {"青森県青森市", 40.49, 140.45},
    {"青森県八戸市", 40.30, 141.29},
    {"秋田県秋田市", 39.43, 140.06},
    {"岩手県盛岡市", 39.42, 141.09},
    {"山形県山形市", 38.15, 140.21},
    {"山形県酒田市", 38.55, 139.50},
    {"宮城県仙台市", 38.16, 140.52},
    {"宮城県塩竈市", 38.19, 141.01},
    {"福島県福島市", 37.46, 140.28},
    {"茨城県水戸市", 36.22, 140.28},
    {"栃木県宇都宮市", 36.33, 139.53},
    {"千葉県千葉市", 35.38, 140.07},
    {"千葉県館山市", 35.00, 139.52},
    {"群馬県前橋市", 36.23, 139.04},
    {"群馬県高崎市", 36.20, 139.00},
    {"東京都東京駅", 35.40, 139.46},
    {"東京都新宿駅", 35.41, 139.42},
    {"東京都八王子市", 35.39, 139.07},
    {"神奈川県横浜市", 35.27, 139.38},
    {"山梨県甲府市", 35.40, 138.34},
    {"新潟県新潟市", 37.55, 139.02},
    {"長野県長野市", 36.39, 138.12},
    {"長野県松本市", 36.14, 137.58},
    {"富山県富山市", 36.42, 137.13},
    {"石川県金沢市", 36.34, 136.39},
    {"福井県福井市", 36.04, 136.13},
    {"静岡県静岡市", 34.58, 138.23},
    {"愛知県名古屋市", 35.11, 136.54},
    {"岐阜県岐阜市", 35.25, 136.46},
    {"三重県津市", 34.43, 136.30},
    {"滋賀県大津市", 35.01, 135.51},
    {"奈良県奈良市", 34.41, 135.48},
    {"京都府京都駅", 34.59, 135.45},
    {"京都府舞鶴市", 35.29, 135.23},
    {"大阪府大阪市", 34.41, 135.30},
    {"大阪府大阪駅", 34.42, 135.29},
    {"大阪府堺市", 34.35, 135.29},
    {"和歌山県和歌山市", 34.14, 135.10},
    {"兵庫県神戸市", 34.41, 135.12},
    {"兵庫県姫路市", 34.49, 134.41},
    {"兵庫県明石市", 34.69, 135.00},
    {"岡山県岡山市", 34.39, 133.55},
    {"岡山県倉敷市", 34.35, 133.46},
    {"岡山県玉野市", 34.29, 133.56},
    {"岡山県新見市", 34.58, 133.28},
    {"岡山県津山市", 35.04, 134.00},
    {"広島県広島市", 34.23, 132.27},
    {"広島県呉市", 34.14, 132.34},
    {"広島県福山市", 34.29, 133.21},
    {"広島県三次市", 34.48, 132.51},
    {"広島県安芸高田市", 34.39, 132.42},
    {"山口県山口市", 34.11, 131.28},
    {"山口県岩国市", 34.10, 132.13},
    {"山口県下関市", 33.57, 130.56},
    {"鳥取県鳥取市", 35.30, 134.14},
    {"島根県松江市", 35.28, 133.03},
    {"島根県益田市", 34.40, 131.50},
    {"徳島県徳島市", 34.04, 134.33},
    {"香川県高松市", 34.21, 134.03},
    {"香川県坂出市", 34.18, 133.51},
    {"香川県善通寺市", 34.13, 133.47},
    {"香川県東かがわ市", 34.14, 134.21},
    {"香川県丸亀市", 34.17, 133.47},
    {"高知県高知市", 33.34, 133.32},
    {"愛媛県松山市", 33.50, 132.46},
    {"愛媛県新居浜市", 33.57, 133.16},
    {"福岡県北九州市", 33.53, 130.52},
    {"福岡県福岡市", 33.35, 130.24},
    {"佐賀県佐賀市", 33.16, 130.18},
    {"大分県大分市", 33.14, 131.37},
    {"熊本県熊本市", 32.48, 130.42},
    {"長崎県長崎市", 32.45, 129.53},
    {"長崎県佐世保市", 33.10, 129.42},
    {"宮崎県延岡市", 32.35, 131.40},
    {"宮崎県宮崎市", 31.54, 131.25},
    {"鹿児島県鹿児島市", 31.36, 130.33},
    {"沖縄県那覇市", 26.13, 127.41},
    {"沖縄県石垣市", 24.20, 124.69},
}};

int32_t SunrisePlaceIndex = 23;

namespace {

// The sun counts as risen from this altitude (degrees) on.
constexpr double HorizonAltitude = -0.91;

// A stored coordinate (degrees + minutes / 100) in radians.
double StoredToRadians(double Stored) {
  const double degrees = std::trunc(Stored);
  const double minutes = std::round((Stored - degrees) * 100);
  return (degrees + minutes / 60) * std::numbers::pi / 180;
}

}  // namespace

double SunAltitudeAtPlace(const RDate& Date, int32_t Minute) {
  const RSunrisePlace& place = SunrisePlaces[static_cast<size_t>(SunrisePlaceIndex)];
  TDateTime moment;
  moment.Year = Date.Year;
  moment.Month = Date.Month;
  moment.Day = Date.Day;
  moment.Hour = Minute / 60;
  moment.Min = Minute % 60;
  double altitude = 0;
  double azimuth = 0;
  GetSunPosition(moment, StoredToRadians(place.Longitude) - 135 * std::numbers::pi / 180,
                 StoredToRadians(place.Latitude), altitude, azimuth);
  return altitude * 180 / std::numbers::pi;
}

namespace {

// The first minute of the morning (Sunrise) or the afternoon with the sun at or past the horizon,
// for a valid date and place. At every place of the table the sun stays below the horizon through
// the night and above it around noon, so that within the morning it is below until it rises and
// above afterwards, and within the afternoon above until it sets: the minutes that qualify come
// after all those that do not, and the first of them is found by halving.
RTime SearchSunriseSunset(const RDate& Date, bool Sunrise) {
  auto qualifies = [&](int32_t Minute) {
    const double altitude = SunAltitudeAtPlace(Date, Minute);
    return Sunrise ? altitude >= HorizonAltitude : altitude <= HorizonAltitude;
  };
  int32_t first = (Sunrise ? 0 : 12) * 60;
  int32_t last = (Sunrise ? 12 : 23) * 60 + 59;
  if (!qualifies(last)) return NoTime;
  while (first < last) {
    const int32_t middle = first + (last - first) / 2;
    if (qualifies(middle))
      last = middle;
    else
      first = middle + 1;
  }
  return RTime{first / 60, first % 60};
}

// The last answers: a page and the status bar ask for the same few days again and again.
struct RKeptSunTime {
  RDate Date = NoDate;
  int32_t Place = -1;
  bool Sunrise = false;
  RTime Time = NoTime;
};
std::array<RKeptSunTime, 16> KeptSunTimes;
size_t NextKeptSunTime = 0;

}  // namespace

RTime GetSunriseSunset(const RDate& Date, bool Sunrise) {
  if (CheckDate(Date) != TDateCheck::ckValid || SunrisePlaceIndex < 0 || SunrisePlaceIndex >= SunrisePlaceCount)
    return NoTime;
  for (const RKeptSunTime& k : KeptSunTimes)
    if (k.Date == Date && k.Place == SunrisePlaceIndex && k.Sunrise == Sunrise) return k.Time;
  const RTime time = SearchSunriseSunset(Date, Sunrise);
  KeptSunTimes[NextKeptSunTime] = {Date, SunrisePlaceIndex, Sunrise, time};
  NextKeptSunTime = (NextKeptSunTime + 1) % KeptSunTimes.size();
  return time;
}
