#pragma once
// The folders of the electronic banking, all in one place: where the SEPA schemas lie, where the
// bank files of payment and collection runs go, and where bank statements are read from. Every
// module that writes, checks or reads such a file, and the house-bank form that proposes them,
// takes its folders from here, so the program and what it tells the user never disagree.

#include <QtCore/QString>

namespace EBankingOrdner {

// The installation's base folder; relative names of bank files and statement folders count
// from here.
QString Installation();
// A name as the user typed it, made absolute against the installation; absolute names stay.
QString VollerPfad(const QString& name);
// A folder or file below the installation as a name relative to it ("./Export/..."), as the
// house bank stores its file names; anything elsewhere stays absolute.
QString Relativ(const QString& pfad);
// The published XSD files the SEPA files are checked against: <installation>/FBXML/SEPA/.
QString SepaSchemas();
// The bank files of the open client: <export folder>/EBanking/<client>/.
QString Export();
// The same folder of another client.
QString Export(int32_t mandantCode);
// The e-banking folder of all clients' statements: <import folder>/EBanking/.
QString Import();
// The statements of the open client: <import folder>/EBanking/<client>/.
QString ImportMandant();
// The folder a new house bank proposes for its statements: camt statements go into the client's
// "CAMT" folder, every other kind into the client's folder itself.
QString KontoauszugVorschlag(bool camt);

} // namespace EBankingOrdner
