/*
 * Keeps one handler for the whole process, made on first use; with none set, a report does
 * nothing.
 */
#include "platform/system/WorkProgress.h"

TWorkProgressHandler& WorkProgressHandler() {
  static TWorkProgressHandler handler;
  return handler;
}

void ReportWorkProgress(const std::string& Subject) {
  if (const TWorkProgressHandler& handler = WorkProgressHandler()) handler(Subject);
}
