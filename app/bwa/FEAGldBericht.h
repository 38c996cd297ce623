#pragma once
// The reports: a coded list of evaluation selections ("Bericht Zeile"), each an evaluation or a
// column definition with a key-figure compilation, kept in list order.

#include "app/bwa/FEAGldBerichtZeileD.h"
#include "app/masterdata/FBaseStamm.h"

#include <vector>

class QTreeWidget;
class TMkEdit;
class TMkNumericEdit;

// The lines of one report as the detail edits them: stored ones keep their ID, removed ones are
// deleted when the report is saved.
struct TEABerichtZeileEx {
    int32_t ID = 0;
    TEAGldBerichtZeileWahl Wahl;
};

class TEABerichtZeilen {
public:
    // The lines of the report in their order.
    void Laden(int32_t berichtID);
    // The lines as new ones (a copy of a report).
    void AlsNeu();
    // Writes the lines under the report, numbered 1, 2, 3 in list order: first every stored line
    // leaves its number, then each takes its new one, so the unique order never collides. Runs
    // inside the caller's transaction.
    void Speichern(int32_t berichtID);
    // The text of a line in the list; "---" without an evaluation.
    static QString Text(const TEAGldBerichtZeileWahl& z);

    std::vector<TEABerichtZeileEx> Zeilen;
    std::vector<int32_t> Entfernt;
};

class TfmEAGldBerichtD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmEAGldBerichtD(QWidget* owner = nullptr);

    void Save() override;
    TEABerichtZeilen& Zeilen() { return fZeilen; }
    void nbNeuClick();
    void nbAendernClick();
    void nbLoeschenClick();
    void nbHochClick();
    void nbRunterClick();

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    QTreeWidget* vtKennzahlen = nullptr;
    QPushButton *nbNeu = nullptr, *nbAendern = nullptr, *nbLoeschen = nullptr, *nbHoch = nullptr, *nbRunter = nullptr;

private:
    void nachAnzeige(QObject* sender);
    void listeZeigen(int auswahl);
    bool zeileBearbeiten(TEAGldBerichtZeileWahl& z, bool neu);
    TEABerichtZeilen fZeilen;
};

class TfmEAGldBerichtB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmEAGldBerichtB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmEAGldBerichtD>(); }
};
