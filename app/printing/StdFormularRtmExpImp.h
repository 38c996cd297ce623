#pragma once
// Moves the standard print forms between installations: each as a print-form file ("zfm") and
// as the text form of its report ("rtm"); the import reads the reports back from the text files.

#include <QtCore/QString>

class TFormular;

class TStdFromularRtmExpImp {
public:
    // The base folder; a trailing separator is added.
    void SetDir(const QString& ordner);
    QString Dir() const { return FDir; }
    QString ZfmOrdner() const { return FDir + QStringLiteral("zfm/"); }
    QString RtmOrdner() const { return FDir + QStringLiteral("rtm/"); }

    // Every standard form rewritten in the current format, then written as both files. Answers
    // the number of forms.
    int ExportAll() { return BearbeiteAlle(false); }
    // Every standard form whose ".rtm" file exists takes the report of that file. Answers the
    // number of forms changed.
    int ImportAll() { return BearbeiteAlle(true); }
    int BearbeiteAlle(bool import);

    // The stored report brought to the current format, as saving it from the designer does.
    void AktualisiereFormular(TFormular& form);
    void ExportiereFormular(TFormular& form);
    void ExportiereRtm(TFormular& form);
    // false when the form has no ".rtm" file.
    bool ImportiereFormular(TFormular& form);

    QString RtmDatei(const TFormular& form) const;
    QString ZfmDatei(const TFormular& form) const;

private:
    QString FDir;
};

// The two entries of the service menu: under the wait window, into or from the program's export
// folder.
void StdDruckformulareExportieren();
void StdDruckformulareImportieren();
