#pragma once
// The area that groups customers or vendors: it names their collective G/L account and the
// accounts of their side bookings. It refuses accounts that would carry VAT or are no
// balance-sheet accounts, refuses switching open items while balances are open, and gives every
// new area its default cash-discount settings row.

#include "datamodel/layouts/DMandantBase.h"

class TBereich : public TBaseBereich {
    QK_OBJECT(TBereich, TBaseBereich, TRecordClassInfo)
public:
    // Set by callers that change an area knowingly (conversions, imports): the checks against the
    // stored row are skipped, the account checks still apply.
    bool LBereichaenderungErlaubtNichtPruefen() const { return FBereichaenderungErlaubtNichtPruefen; }
    void SBereichaenderungErlaubtNichtPruefen(bool value) { FBereichaenderungErlaubtNichtPruefen = value; }

    QString IdText() override;
    bool BeforeUpdate() override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    void BeforeChange() override;

private:
    bool FBereichaenderungErlaubtNichtPruefen = false;
};

// Set while the database conversion runs: areas are stored as they come.
extern bool DMandantConvert2Lauft;

