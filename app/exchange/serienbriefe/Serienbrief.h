#pragma once
// Serial letters: an export definition of the client writes the merge data, then the document
// (or a program with parameters) is opened, which takes that file as its merge source. The
// letters are described in "Serienbrief.ini", one section per letter numbered 1 to 255.

#include <QtCore/QString>

#include <cstdint>
#include <vector>

class TIniData;

struct TSerienbriefCfg {
    QString Beschreibung;
    int32_t ExportCode = 0;
    QString ExportFile;
    bool FilterAnzeigen = false;
    QString Parameter;
    QString WordFile;

    // Runs the export into the data file (the previous one kept as ".bak") and opens WordFile;
    // a definition that is missing, an export error or a failed start is raised as an error.
    void Start() const;
};

class TSerienbriefMgr {
public:
    std::vector<TSerienbriefCfg> Liste;
    // "Serienbrief.ini" of the user's folder, else of the program folder; no file lists nothing.
    void LoadFromIni();
    // The sections 1 to 255 in this order; one without ExportCode or WordFile is skipped.
    void LoadFromIni(const TIniData& ini);
};
