#pragma once
// The label print of the archive browser: a page hands over a URL, the XML answer there names
// a label template and the values of its fields; the filled label goes to a label printer the
// user chooses once (a CUPS queue) or into a print preview on screen. Its steps go to the wait
// indication: the program shows them once its start has plugged in the wait form (TfmStdWait).

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <memory>

// No label printing reachable on this system (the CUPS scheduler does not answer).
QK_DECLARE_EXCEPTION(TNoDymoInstalledException, Exception);

class THttpClientCurl;

class TDymoPrinter {
public:
    TDymoPrinter();
    ~TDymoPrinter();
    TDymoPrinter(const TDymoPrinter&) = delete;
    TDymoPrinter& operator=(const TDymoPrinter&) = delete;

    // Prints one label from the print data at `url`, or shows it on screen with `toScreen`.
    // Answers the printer used (empty on screen); the last printer chosen is `defaultPrinter`.
    // Raises TNoDymoInstalledException without label printing, the texts of the print data's
    // checks and the HTTP client's errors otherwise.
    QString PrintDymoXML(const QString& url, bool toScreen, const QString& defaultPrinter);

private:
    std::unique_ptr<THttpClientCurl> IdHTTPClient;
};
