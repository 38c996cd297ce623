#pragma once
// The booking text of one G/L line of a statement turnover: typed, taken from the proposal, or
// picked from an earlier movement of the line's account.

#include "base/forms/FBaseDetail.h"

class QPlainTextEdit;
class QPushButton;

class TfmZESachkontoBuchungstext : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZESachkontoBuchungstext(QWidget* owner = nullptr);

    void FormShow() override;
    void DoLoad() override { }

    // The account whose movements "Liste Buchungen..." lists, and the proposed text.
    QString Ktonr;
    QString Vorschlag;

    QPlainTextEdit* edBuchungstext = nullptr;
    QPushButton* nbVorschlag = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    void listeBuchungen();
};

// The template-mode proposal made of a purpose text: double line breaks become single ones (three
// passes), and one trailing line break goes.
QString VorlageTextVorschlag(const QString& verwendungszweck);
