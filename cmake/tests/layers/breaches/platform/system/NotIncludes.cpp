// What only looks like an include, none of which the compiler reads.
// #include "app/main/VelmoraMains.h"
/*
#include "app/main/VelmoraMains.h"
*/
const char* const Text = R"(
#include "app/main/VelmoraMains.h"
)";
const char* const Line = "\
#include \"app/main/VelmoraMains.h\"";
const long Big = 1'000'000; // it's no character literal
#include "platform/system/Quoted.h"
#include "SystemNotices.moc"
#include <QString>
