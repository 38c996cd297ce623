#pragma once
// The standard-data browse "Standarddaten Importieren": the client's standard import definitions
// of codes 1000 to 1299 whose data file is in the standard import folder's "FBStdDAT", with check
// marks; the base data run always, proposals and further data as the user chooses, in two parts.

#include "base/forms/FBase.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TDefaultImportListItem {
    int32_t fCode = 0;
    bool fChecked = false;
};

class TfmDefaultImportB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmDefaultImportB(QWidget* owner = nullptr);

    // The check-mark images of a line.
    enum TKreuz : int { kxOffen = 0, kxGesetzt = 1, kxFixOffen = 2, kxFixGesetzt = 3 };

    // Fills the list from the definitions; fIstDosImp and OhneVorschlaege are set before.
    void InitBrowser();
    int fileCount() const { return int(fImportListe.size()); }
    // Runs the checked lines of part one (codes below 1100) or of part two (1100 to 1299) in list
    // order; the first failing definition stops the part and its error goes on.
    void StarteImport(bool teilEins);
    // Flips a line of code 1100 or above.
    void KreuzUmschalten(int zeile);
    void SetOhneVorschlaege(bool v) { FOhneVorschlaege = v; }
    int Kreuz(int zeile) const;
    const std::vector<TDefaultImportListItem>& Liste() const { return fImportListe; }

    bool fIstDosImp = false;
    QTreeWidget* lvData = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetKreuz(int zeile, int kreuz);
    std::vector<TDefaultImportListItem> fImportListe;
    bool FOhneVorschlaege = false;
};

namespace FDefaultImportB {
// The run of one standard definition on its file in the standard data folder, without dialogs;
// the configured imports' own part fills it. Unset, a run says that it is not available yet.
std::function<void(int32_t code)>& StdDatenImportFuerCode();

// The standard-data step of a new client: the browse filled and, when it lists definitions,
// shown for confirmation (unless ohneDialog) and run in its two parts under the wait indicator.
// Answers -1 when nothing is listed, 0 when the user cancelled, 1 when the definitions ran. dos:
// the takeover of a client of the older DOS program (its own data follow: the DOS proposals stay
// unchecked, and the browse has no cancel).
int StandardDatenImportieren(bool ohneDialog, bool dos = false);
} // namespace FDefaultImportB
