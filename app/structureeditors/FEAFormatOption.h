#pragma once
// The editor frame of one format option (what it applies to, its condition, moving and removing
// it), the registry that names the frame class of each option type, and the manager that shows
// the frames of one format level stacked in a scroll box.

#include "datamodel/posting/EAFormatBaseMgr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class TEAGldResultSystem;
class TEAGldSaldoAbfrage;
class TEAGliederungEx;
class TSaldoCacheCfgWithEAGld;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The actions of the three buttons on the right of a frame.
enum TEAFormatOptionAktion { efaHoch = 0, efaRunter = 1, efaLoeschen = 2 };

class TfrmEAFormatOption : public QFrame {
    Q_OBJECT
public:
    TfrmEAFormatOption(QWidget* parent, TEAFormatOptionType typ);

    // The option type the frame edits; also the index of its icon.
    TEAFormatOptionType formatOptionType() const { return fTyp; }
    // Option -> controls, and back.
    virtual void Refresh();
    virtual void Restore();

    TEAFormatOptionBase* EAFormatOption = nullptr;
    // The format group of the set's record: 0 none, 1 columns, 2 rows.
    int FuerFormatGruppe = 0;
    // Extra variable names for conditions, comma-separated.
    QString Zusatzvariablen;
    std::function<void(TfrmEAFormatOption*, int)> OnCallback;
    // The balance query whose libraries the condition editor offers.
    std::function<TSaldoCacheCfgWithEAGld*()> OnGetSaldoCache;
    QString Bedingung;

    // Enables or disables the four panels.
    void SetPanelsEnabled(bool an);

    QWidget *pnTop, *pnClient, *pnRight, *pnLeft;
    QLabel *imIcon, *lbInfo, *lbInfo2;
    QCheckBox *cbBezeichnung, *cbWerte, *cbUeberschrift, *cbDaten, *cbSumme, *cbHatBedingung;
    QToolButton *nbBedingung, *nbUP, *nbDown, *nbDelete;

protected:
    // After a click on a row kind left none of the three checked.
    virtual void ZeilenartenRegel();
    // The layout of the value editor below the captions.
    QVBoxLayout* Werte() const { return fWerte; }
    int AntirekursRefresh = 0;

private:
    void teilRegel(QCheckBox* geklickt);
    void zeilenartGeklickt();
    void bedingungBearbeiten();
    void bedingungZeigen();

    TEAFormatOptionType fTyp;
    QVBoxLayout* fWerte = nullptr;
};

// The icon of an option type (one per type, shared by frames and add buttons).
QIcon EAFormatOptionIcon(TEAFormatOptionType typ);

// One registered frame class: its option type, component name and constructor.
struct TEAFormatGUIFrameClass {
    TEAFormatOptionType typ;
    QString name;
    std::function<TfrmEAFormatOption*(QWidget*)> create;
};

class TEAFormatGUIFrameClassMgr {
public:
    void registerEAFormatGUIFrameClass(TEAFormatGUIFrameClass cls);
    // The first class registered for the type; none without one.
    const TEAFormatGUIFrameClass* EAFormatOptionClassByType(TEAFormatOptionType typ) const;
    const std::vector<TEAFormatGUIFrameClass>& Classes() const { return fClasses; }
    void Clear() { fClasses.clear(); }

private:
    std::vector<TEAFormatGUIFrameClass> fClasses;
};
TEAFormatGUIFrameClassMgr& GetEAFormatGUIFrameClassMgr();

class TEAFormatGUIMgr : public QObject {
    Q_OBJECT
public:
    explicit TEAFormatGUIMgr(QObject* owner = nullptr);
    ~TEAFormatGUIMgr() override;

    TEAFormatMgrBase* FormatMgr = nullptr;
    QString Zusatzvariablen;
    void SetSxClient(QScrollArea* box);
    QScrollArea* sxClient() const { return fBox; }
    TEAFormatOptionList* CurrLevel() const { return fCurr; }

    // Shows the frames of the list (none: no level, every remembered position forgotten).
    void SetCurrLevel(TEAFormatOptionList* list);
    void RefreshFrameList();
    void RestoreAll();
    void EnableAll(bool an);
    TfrmEAFormatOption* FrameByOption(TEAFormatOptionBase* option) const;
    const std::vector<QPointer<TfrmEAFormatOption>>& Frames() const { return fFrames; }
    // The query of the conditions: over formulas structure 1 with the evaluation's "System"
    // object, made on first use.
    TSaldoCacheCfgWithEAGld* SaldoCache();

private:
    void callback(TfrmEAFormatOption* frame, int aktion);
    void disposeFrames();
    void layoutFrames();
    int& scrollMerker(int32_t level);

    QScrollArea* fBox = nullptr;
    QWidget* fInhalt = nullptr;
    QVBoxLayout* fStapel = nullptr;
    TEAFormatOptionList* fCurr = nullptr;
    std::vector<QPointer<TfrmEAFormatOption>> fFrames;
    int fNummer = 1;
    // Levels -4 .. 99; -1 = no position remembered.
    std::array<int, 104> fScroll;
    int fKeinePosition = -1;
    std::unique_ptr<TEAGliederungEx> fFormeln;
    std::unique_ptr<TEAGldSaldoAbfrage> fAbfrage;
    std::unique_ptr<TEAGldResultSystem> fSystem;
    std::unique_ptr<TSaldoCacheCfgWithEAGld> fSaldoCache;
};
