#pragma once
// The template dialog "Vorbild": lists the templates of the store with kind, code, description,
// standard flag, version, origin client, change date and author, and answers the chosen one's
// GUID, the empty GUID for "Kein Vorbild" and "-" when cancelled. Opened for all kinds it is the
// overview of the store ("Übersicht Vorlagen...").

#include "app/structures/StdGliederungen.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QAction;
class QPushButton;
class QTreeWidget;

inline constexpr int kAlleVorbildArten = 255;

class TfmEAGldSyncAuswahl : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEAGldSyncAuswahl(QWidget* owner = nullptr);
    ~TfmEAGldSyncAuswahl() override;

    void Create() override;
    void FormShow() override;

    // The manager's list with the dialog's filters applied, in its order.
    void Aktualisieren();
    // The template of the single selected row; none without, with several or after "Kein Vorbild".
    const TEAGldSyncItem* Selected() const;
    // Whether the row holds the selected template's predecessor (painted yellow).
    bool IstVorgaenger(int zeile) const;

    // Filters: the kind (255 all), the structure kind, one GUID left out, only templates derived
    // from basisGUID, only cost-accounting templates.
    int SyncListFilter = kAlleVorbildArten;
    TEAGliederungArt SyncListFilterGld = gtBasis;
    QString SyncListExclude, SyncListBaseGUID;
    bool SyncListFilterNurKore = false;
    const std::vector<TEAGldSyncItem>& Liste() const { return fListe; }

    QTreeWidget* vtData = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QPushButton* nbKeinVorbild = nullptr;
    QAction* mimakeStd = nullptr;
    QAction* miCancel = nullptr;
    bool noSelect = false;
    // The GUID chosen when the dialog closed with OK (empty for "Kein Vorbild").
    QString Gewaehlt;

private:
    void okClick();
    void faerben();
    void makeStd();
    std::unique_ptr<TEAGliederungSyncMgr> fMgr;
    std::vector<TEAGldSyncItem> fListe;
};

// Shows the dialog (for kAlleVorbildArten as the overview with a "Schließen" button) and sets
// guid: the chosen template's GUID, empty for "Kein Vorbild", "-" when cancelled. A request for a
// basis structure with exactly one basis template answers it without showing anything.
void VorbildAuswaehlen(int syncArt, TEAGliederungArt gldArt, const QString& basisGUID, QString& guid, bool nurKore,
                       const QString& exclude);
