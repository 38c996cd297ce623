#pragma once
// The format set editor: code, matchcode and name of a set and, per format level, its options as
// a stack of editor frames with one add button per option type; the lists of the format sets
// (all, of columns, of rows); and the editor on the basic format.

#include "app/evaluation/EAFormatMgr.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/structureeditors/FEAFormatOption.h"

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QTreeWidget;

// The set's group from the record's: columns 1 -> 2, rows 2 -> 1, none stays 0.
TEAFormatgruppeInt EAFormatgruppeIntAusRecord(int recordGruppe);

class TfmEAFormatierungD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmEAFormatierungD(QWidget* owner = nullptr);
    ~TfmEAFormatierungD() override;

    // A set of the caller's: an owned previous one is freed; the form does not own this one.
    void SetMgr(TEAFormatMgr* value);
    TEAFormatMgr* mgr() const { return fMgr; }
    bool OwnsMgr() const { return bool(fEigenerMgr); }
    bool OhneCode = false;
    int32_t selectLevel = -9999;
    QString CurrResultGUID;
    // The group of the sets the form creates itself (set by the list that opens it).
    TEAFormatgruppeInt NeueGruppe = efgiReihe;
    TEAFormatGUIMgr* GUIMgr = nullptr;
    TEAFormatOptionList* CurrLevel() const { return GUIMgr->CurrLevel(); }

    void LoadData(TDetailMode aMode) override;
    void Load() override;
    void Save() override;
    void FormShow() override;
    // The set comes from a template and is read-only.
    bool Abgeleitet() const;
    // Moving to another record of the list shows that record's set.
    void DoGotoPrev() override;
    void DoGotoNext() override;
    void DoGotoFirst() override;
    void DoGotoLast() override;

    QLineEdit *edBezeichnung, *edCode, *edMatchcode;
    QLabel *lbBezeichnung, *lbCode, *lbMatchcode, *lbCopy, *lbBaseInfo, *lbCurrLevel;
    QLineEdit* edBaseInfo;
    QTreeWidget* vtLevel;
    QScrollArea* sxClient;
    QWidget* pnButtons;
    QToolButton* nbVorbild;
    QPushButton* nbExport;
    std::vector<QToolButton*> AddButtons;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void knoepfeBauen();
    void anzeigen();
    void levelZeigen();
    void enableStates();
    void exportZeigen();
    void neueOption(TEAFormatOptionType typ);
    void exportieren();
    TEAFormatMgr* sicherMgr();
    void nachWechsel();

    TEAFormatMgr* fMgr = nullptr;
    std::unique_ptr<TEAFormatMgr> fEigenerMgr;
    int fLevelSperre = 0;
    bool fVorbildAbgebrochen = false;
};

namespace FEAFormatierungD {
// Edits the basic format of the group without code, matchcode or name; OK stores it.
void StandardformatBearbeiten(TEAFormatgruppeInt gruppe);
} // namespace FEAFormatierungD

class TfmEAFormatierungBasisB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmEAFormatierungBasisB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmEAFormatierungD>(); }
    TFormBaseDetail* CreateDetail() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;

    // The record group listed; -1 lists every set.
    void SetFuerFormatGruppe(int gruppe);
    int FuerFormatGruppe() const { return fGruppe; }

private:
    int fGruppe = -1;
};

class TfmEAFormatierungSpaltenB : public TfmEAFormatierungBasisB {
    Q_OBJECT
public:
    explicit TfmEAFormatierungSpaltenB(QWidget* owner = nullptr);
};

class TfmEAFormatierungReihenB : public TfmEAFormatierungBasisB {
    Q_OBJECT
public:
    explicit TfmEAFormatierungReihenB(QWidget* owner = nullptr);
};
