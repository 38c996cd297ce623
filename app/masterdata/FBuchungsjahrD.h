#pragma once
// A fiscal year outside the graphical editor: a new year behind the latest one (or the client's
// first year), and, in the document-date-lock mode, only the lock of an existing year.

#include "base/controls/FCustDetail.h"

#include <QtCore/QDate>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TBuchungsjahr;
class TMkDateEditEx;

class TfmBuchungsjahrD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmBuchungsjahrD(QWidget* owner = nullptr);
    ~TfmBuchungsjahrD() override;

    // Set by the caller before the form is shown.
    QDate LockedVonDatum;
    void SetKoreBudgetNeu(bool value) { fKoreBudgetNeu = value; }
    void SetBJSperrenModus(bool value) { fBJSperrenModus = value; }
    bool KoreBudgetNeu() const { return fKoreBudgetNeu; }
    bool BJSperrenModus() const { return fBJSperrenModus; }

    TBuchungsjahr* Buchungsjahr() const;

    void Load() override;
    void Validate() override;
    void Save() override;

    // The proposals that leaving the start field makes for empty fields.
    static QDate BisVorschlag(const QDate& von) { return QDate(von.year(), von.month(), 1).addYears(1).addDays(-1); }
    static QDate AbschlussVorschlag(const QDate& von) { return QDate(von.year(), von.month(), 1).addDays(-1); }
    static QDate HalbjahrVorschlag(const QDate& von) { return QDate(von.year(), von.month(), 1).addMonths(6).addDays(-1); }

    TMkDateEditEx* edVonDatum = nullptr;
    TMkDateEditEx* edBisDatum = nullptr;
    TMkDateEditEx* edAbschlussdatum = nullptr;
    TMkDateEditEx* edHalbjahresdatumAFA = nullptr;
    TMkDateEditEx* edBelegdatumssperre = nullptr;
    QGroupBox* gbAfa = nullptr;
    QRadioButton* cbKeineAfa = nullptr;
    QRadioButton* cbHalbjaehrig = nullptr;
    QRadioButton* cbGanzjaehrig = nullptr;
    QCheckBox* cbKorebudgetNeu = nullptr;

private:
    void edVonDatumExit();
    void edBisDatumExit();
    void cfAfaClick();
    [[noreturn]] void ablehnen(QWidget* control, const QString& text);

    bool fKoreBudgetNeu = false;
    bool fBJSperrenModus = false;
};
