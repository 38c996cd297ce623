#pragma once
// Repairs of the VAT data of movements that came in from other systems. Each change of one
// movement with its VAT movements is a transaction of its own: an engine error ends the run
// with the corrections done so far kept. Each answers how many movements it changed.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace SteuerKorrekturen {

struct TErgebnis {
    int Geaendert = 0;
    // What was left alone, and why, for the protocol.
    QStringList Hinweise;
};

// RZL's direct input tax: tax lines whose VAT-return account is 9999 get their own side's main
// account; output-tax movements without a rate get the rate of the nation that gives their VAT;
// main lines on VAT collective accounts (not against a tax-office account) get that account's VAT data.
TErgebnis VSTKorr();
// The main lines of the G/L account ktonr to reverse charge (input tax with its counter output
// tax, or output tax without VAT). aktBJ: only the current fiscal year's movements.
TErgebnis AufRevChargeAendernVomKonto(const QString& ktonr, bool aktBJ);
// Main lines with a VAT type but no VAT on G/L accounts without VAT become untaxed; their empty
// VAT movements go.
TErgebnis NichtStbKorrVomKonto(bool aktBJ);

} // namespace SteuerKorrekturen
