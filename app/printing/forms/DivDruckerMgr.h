#pragma once
// The printer and paper-tray fields of every form that stores a printer for print forms: the
// printer chosen among those installed here, the trays among the printer's own, the trays
// emptied when the printer changes, and a printer whose driver is gone offered for removal.

#include "app/masterdata/FehlenderTreiber.h"

#include "base/forms/FBaseSimpleB.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;
class TMkSpeedEdit;


// "Drucker": the printers installed on this computer.
class TfmDruckerB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmDruckerB(QWidget* owner = nullptr);
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override { fDrucker = text.trimmed(); }
    void FormShow() override;
    void Choose();
    // Empty is valid; a name in other letter case as typed; the beginning of exactly one name
    // is completed to it. Anything else opens the list.
    static bool ValidateText(QString& text);

    QString fDrucker;
};

// "Schächte": the trays of the printer fDrucker, each with its number.
class TfmSchachtB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmSchachtB(QWidget* owner = nullptr);
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override { fSchachtBez = text.trimmed(); }
    void FormShow() override;
    void Choose();
    // A tray is always chosen from the list: only an empty text is valid.
    static bool ValidateText(QString& text) { return text.trimmed().isEmpty(); }

    QString fDrucker;
    QString fSchachtBez;
};

// The editor of one printer field with its two tray fields, its delete button and its label.
class TDivDruckerMgr : public QObject {
    Q_OBJECT
public:
    explicit TDivDruckerMgr(QObject* parent = nullptr);
    // The fields forget the editor's handlers.
    ~TDivDruckerMgr() override;

    // Binds the fields (trays, button and label may be none); the printer field's present
    // enabled state becomes the initial one.
    void Binden(TMkSpeedEdit* drucker, TMkSpeedEdit* schacht1, TMkSpeedEdit* schacht2, QAbstractButton* loeschen,
                QLabel* formular = nullptr);

    void DruckerInit();
    void DruckerExit();
    void DruckerSelect();
    void DruckerChange();
    void DruckerUpdateEnabled();
    void SchachtInitBrowser(TFormBaseBrowse* browser);
    void SchachtExit(TMkSpeedEdit* schacht);
    void SchachtSelect(TMkSpeedEdit* schacht);
    void InitFormularGruppe();
    // The delete button: asks, then empties the printer.
    void Loeschen();
    bool Bindet(const QObject* control) const;

    TMkSpeedEdit* ed = nullptr;
    TMkSpeedEdit* edSchacht[3] = {nullptr, nullptr, nullptr};
    QAbstractButton* nbLoeschen = nullptr;
    QLabel* lbFormular = nullptr;
    int Gruppe = 0;
    bool OnlyIfAdmin = false;
    // Raised after the user changed the printer or a tray.
    std::function<void()> onGeaendert;

private:
    void geaendert();
    QPointer<TMkSpeedEdit> fGebunden[3];
    bool fInitialEnabled = true;
    QString fFormat;
};

// The editors of one form, owned; finds the one bound to a control.
class TDivDruckerMgrList {
public:
    TDivDruckerMgr* Add(std::unique_ptr<TDivDruckerMgr> mgr);
    TDivDruckerMgr* Find(const QObject* control) const;
    void InitSchaechte();
    void InitFormulargruppen();
    const std::vector<std::unique_ptr<TDivDruckerMgr>>& Items() const { return fItems; }

private:
    std::vector<std::unique_ptr<TDivDruckerMgr>> fItems;
};
