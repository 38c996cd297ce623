#pragma once
// The flat copy of the change log for reading by who, what and when: its refresh from the log
// tree (sessions, transactions, records, fields), its cleanup by the retention settings, and the
// browse "Analyse" over it.

#include "base/controls/FCustBrowse.h"

class TfmProlatAnalyseB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmProlatAnalyseB(QWidget* owner = nullptr);
    ~TfmProlatAnalyseB() override;

    // Appends the rows of every transaction newer than the newest one already copied; an
    // aborted or failed run continues at the next call from its last committed row.
    static void Aktualisieren();
    // Removes logged records older than their table's retention (the client's for tables
    // without configuration), then empty transactions and sessions. Negative days keep for ever.
    static void Bereinigen();
    // The session the recorder of this process writes into; the cleanup never removes it.
    static void SetAktiveSitzung(int32_t id);
    // Opens the browse as a window of the main form, or brings the open one to the front.
    static TfmProlatAnalyseB* Oeffnen();
    static TfmProlatAnalyseB* Instanz();

    // The commands of a list over the analysis: new and model hidden, the change command reads
    // "Anzeigen..." and shows the row; delete only where allowed.
    static void NurAnzeigen(TFormCustomBrowse* b, bool loeschen);

    TFormClass GetDetailClass() override;
    void DoChange() override { View(); }
    bool BrowseFirstOnRefreshDataFirst() override { return false; }
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

private:
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
};

// The column texts both analysis lists share.
namespace ProlatAnalyseText {
QString Datum(TDateTime d, const QString& format);
QString Operation(int operation);
} // namespace ProlatAnalyseText
