#pragma once
// The result window of an online VAT-id check and the check the address windows start: the EU
// service first, then, when the user asks, the level-2 query of the Austrian tax authority.

#include "base/forms/FBase.h"

#include <QtCore/QString>

class QPlainTextEdit;
class TAdresse;
class QPushButton;

class TfmUIDNrResult : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUIDNrResult(QWidget* owner = nullptr);

    QPlainTextEdit* edResult = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QPushButton* nbStufe2 = nullptr;
    QPushButton* nbZwischenablage = nullptr;
};

// Shows the text; the level-2 button only when asked. True when the user chose level 2.
bool UIDNrErgebnisZeigen(const QString& text, bool stufe2);

// The EU check of one VAT id with its result window; an empty id only says so.
void UIDNummerOnlinePruefenEU(const QString& uid);

// The German check of one VAT id with the name and address of the partner's address (none asks
// the simple confirmation), with its result window; an empty id only says so.
void UIDNummerOnlinePruefenDE(const TAdresse* adresse, const QString& uid);
