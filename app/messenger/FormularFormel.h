#pragma once
// The form of an output chosen per addressee by a formula: the formula reads the addressee's
// address and contact person and the client's settings ("System") and yields a form code.

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TAdresse;
class TAnsprechpartner;
class TFormula;
class TPrintSytem;

// What a form formula reaches as "System": the print-system object, whose published views are
// the client's currency context, information, client and company records and settings.
using TFFSystem = TPrintSytem;

class TFormularFormelHlp {
public:
    TFormularFormelHlp();
    ~TFormularFormelHlp();
    TFormularFormelHlp(const TFormularFormelHlp&) = delete;
    TFormularFormelHlp& operator=(const TFormularFormelHlp&) = delete;

    // Not owned; set before evaluating.
    TAdresse* Adresse = nullptr;
    TAnsprechpartner* Ansprechpartner = nullptr;

    TFormula* Formula();
    TFFSystem* FFSystem();

    // The form code the formula yields; 0 when its result is no whole number. A formula that
    // cannot be evaluated raises its error.
    int32_t CalcFF(const QString& formel);
    // The formula after the user edited it in the formula editor; the given one when cancelled.
    QString EditFormula(const QString& formel);

private:
    std::unique_ptr<TFormula> fFormula;
    std::unique_ptr<TFFSystem> fFFSystem;
};
