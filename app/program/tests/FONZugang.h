#pragma once
// The FinanzOnline services of the program's settings pointed at a loopback server, and the
// credentials kept scrambled in the Austrian home tax office, as its window keeps them.

#include "app/vat/UIDAbfrage.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

// Each (setting, path) of the services' section set to the server's address followed by the path.
inline void fonDiensteAuf(const QString& adresse, std::initializer_list<std::pair<const char*, const char*>> dienste)
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
    for (const auto& [name, pfad] : dienste)
        ini->WriteString(a, QString::fromLatin1(name), adresse + QString::fromLatin1(pfad));
}

// The participant id, user id and PIN stored in the home tax office; weiter sets more of it in
// the same transaction.
inline void fonZugangSpeichern(const QString& tid, const QString& benid, const QString& pin,
                               const std::function<void(TBaseHausfinanzamt&)>& weiter = {})
{
    const ListenDruck::TTextSchluessel k = FONSchluessel();
    RunInTransaction([&] {
        std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm->CreateHF(lrOesterreich);
        ASSERT_NE(hf, nullptr);
        hf->SFON_Teilnehmerkenn(k.Verschluesseln(tid));
        hf->SFON_Benutzerkennung(k.Verschluesseln(benid));
        hf->SFON_PIN(k.Verschluesseln(pin));
        if (weiter)
            weiter(*hf);
        hf->GetPB()->Update();
    });
}
