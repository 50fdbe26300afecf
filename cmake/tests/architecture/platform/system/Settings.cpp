// The settings file's name, which the map names alone.
const char* SettingsFileName() { return "Settings.ini"; }
