#pragma once
// Places of a copied account or cost type in the report structures: each copy goes directly
// behind its model, the entries after it move one position on (the last first, so no two
// entries share a position meanwhile).

#include <cstdint>
#include <functional>

class TBaseEAGliederung;

// Behind every structure node the filter takes (nodes of a cost type or of an account, read over
// their own index), a copy that anpassen makes the new entry's; GUID, user flag, position and
// linear sort are set here.
void EAGliederungKopieHinter(bool nachKostenart, int32_t vorbildID, const std::function<void(TBaseEAGliederung&)>& anpassen);

// Behind every structure-key and key-figure assignment of the model account, one of the new account.
void SachkontoGliederungenKopieren(int32_t vorbildSachkontoID, int32_t neuSachkontoID);
