#pragma once
// The amount-entry component: one multi-currency amount asked for on a host form through a
// first line, a second line with the same amount in the other currency, a currency field, the
// switch between the client's home and alternative currency, and the exchange rate. Whatever is
// typed, the book, euro and transaction parts of the amount stay consistent, and the host is
// told which line changed. The controls belong to an embedded form that is never shown; the
// component moves them onto the host's control and lays them out from its own position.

#include "datamodel/records/DMandantKlBetrag.h"

#include "base/forms/FBase.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QMenu;
class TCustomNumericEdit;
class TMkSpeedEdit;
class TBetragEingabeComp;

enum TLineNo { lnFirst, lnSecond, lnKurs, lnWEH };

using TChangeBetrag = std::function<void(TBetragEingabeComp* sender, QWidget* control, TLineNo line)>;

// The currency with that name or (for a number) that code among the client's currencies.
std::optional<TWaehrungDaten> WaehrungZuText(const QString& text);

class TfmBetragEingabe : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBetragEingabe(QWidget* owner = nullptr);
    ~TfmBetragEingabe() override;

    // Display without (Init) and with the exchange rate (InitMitKurs).
    void Init();
    void InitMitKurs();
    // Another currency (none: only the changeover mode changes).
    void ChangeWaehrungTo(const TWaehrungDaten* waehrung, TAutoEuro modus);
    // The amount, created on first use (an empty amount in the home currency, mode aeNicht).
    TbetragRec& Betrag();
    bool HatBetrag() const { return fBetrag != nullptr; }
    void SetBetrag(const TbetragRec& betrag);

    void edBetragChange(TCustomNumericEdit* line);
    void edKursChange();
    void cbChangeWEHClick();
    void edWEHExit();
    void edWEHSelect();

    TCustomNumericEdit* edFirstLine = nullptr;
    TCustomNumericEdit* edSecondLine = nullptr;
    QLabel* lbFirstLine = nullptr;
    QLabel* lbSecondLine = nullptr;
    QCheckBox* cbChangeWEH = nullptr;
    TCustomNumericEdit* edKurs = nullptr;
    TMkSpeedEdit* edWEH = nullptr;

    std::optional<TWaehrungDaten> WEH1, WEH2;
    std::function<void(QWidget* control)> OnBetragChange, OnInternalExit, OnInternalEnter;
    std::function<void(bool)> DoEnableKurs;
    std::function<void()> OnNotifyDestroy;
    int AntiRekurs = 0;
    int KursAntiRekurs = 0;
    int CBAntiRekurs = 0;
    bool VorzeichenUmdrehen = false;
    double fMul = 1;
    bool kursFix = false;
    bool einzeilig = false;
    bool doNOTMessage = false;
    bool OverrideInlandsWEH = false;
    bool AnkaufsKurs = false;
    TDateTime KursDatum;
    double KursFuerFW = -0.0001;
    bool InlandFixiert = false;
    // Set while the host component applies its stored values.
    bool laden = false;

private:
    void anzeigen();
    void zeige(TCustomNumericEdit* e, Currency betrag);
    void melden(QWidget* control);
    double kursLesen() const;
    std::unique_ptr<TbetragRec> fBetrag;
};

class TBetragEingabeComp : public QObject {
    Q_OBJECT
public:
    explicit TBetragEingabeComp(QObject* owner);
    ~TBetragEingabeComp() override;

    // After the host is built: moves the controls onto the parent and applies the settings.
    void Loaded();

    TfmBetragEingabe* betragEingabeForm();
    const TbetragRec& Betrag();
    void SetBetrag(const TbetragRec& betrag);
    void ReInit();
    void ReInitMitKursEdit();
    void SetFocus(TLineNo line);
    void SelectWaehrung();

    QString waehrung() const { return fWaehrung; }
    void Setwaehrung(const QString& name);
    TAutoEuro autoEuro() const { return fAutoEuro; }
    void SetautoEuro(TAutoEuro v);
    bool visible() const { return fVisible; }
    void Setvisible(bool v);
    bool enabled() const { return fEnabled; }
    void Setenabled(bool v);
    QWidget* parent() const { return fParent; }
    void Setparent(QWidget* p);
    void SetrelLeft(int v);
    void SetrelTop(int v);
    void SetbetragWidth(int v);
    void SetwithSecondLine(bool v);
    void SetwithWEHLabel(bool v);
    void SetwithFremdWehCB(bool v);
    void SetwithWehEdit(bool v);
    void SetsecondLineEnabled(bool v);
    void SetvorzeichenUmdrehen(bool v);
    void SetkursSperre(bool v);
    void SetOverrideKursDisabled(bool v);
    void SetOverrideInlandsWEH(bool v);
    void SetAnkaufskurs(bool v);
    bool Ankaufskurs() const;
    void SetKursDatum(TDateTime d);
    TDateTime KursDatum() const;
    void SetKursFuerFW(double k);
    double KursFuerFW() const;
    double Kurs() const;
    void SetkursEdit(QWidget* e);
    void SetAlwaysWEH(bool v);
    void SetDontHideWEHLable(bool v);
    void SetpopupMenu(QMenu* m);
    void SetTabOrder(int line, int order);
    void SetTabStop(int line, bool stop);
    void SetTextColor(int line, const QColor& c);
    // The offsets of the check box, the rate field and the second line from the first line.
    void SetOffsets(QPoint cb, QPoint kurs, QPoint secondLine);

    TChangeBetrag onChangeBetrag, onExit, onEnter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void anwenden();
    void sichtbarkeit();
    void freigabe();
    void layout();
    TLineNo zeile(QWidget* control) const;
    std::unique_ptr<TbetragRec> neuerBetrag() const;

    QPointer<TfmBetragEingabe> fForm;
    QPointer<QWidget> fParent;
    QWidget* fKursEdit = nullptr;
    QMenu* fPopup = nullptr;
    QString fWaehrung;
    TAutoEuro fAutoEuro = aeAutomatisch;
    bool fVisible = false, fEnabled = true, fWithWEHLabel = true, fWithSecondLine = true, fWithFremdWehCB = true,
         fWithWehEdit = true, fSecondLineEnabled = true, fVorzeichen = false, fKursSperre = false, fOverrideKursDisabled = false,
         fOverrideInlandsWEH = false, fAlwaysWEH = false, fDontHideWEHLable = false, fLoading = true, fDestroying = false;
    int fRelLeft = 0, fRelTop = 0, fBetragWidth = 119;
    QPoint fCb {160, 4}, fKurs {0, 46}, fSecond {0, 23};
    int fTabOrder[4] {1, 2, 3, 4};
    bool fTabStop[4] {true, true, true, true};
    QColor fColor[4];
};
