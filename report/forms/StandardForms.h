#pragma once
// The standard print forms that come with the program: authored in the textual object form,
// compiled at build time into print-form files and linked in.

#include "report/ReportFormFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

struct TStandardForm {
    QString fileName;  // e.g. "Kundenliste.zfm"
    int32_t listenId = 0;
    int32_t code = 0;
    QByteArray file;   // the whole print-form file
};

const std::vector<TStandardForm>& StandardForms();
const TStandardForm* FindStandardForm(int32_t listenId, int32_t code = -1); // -1: the lowest code of the list
