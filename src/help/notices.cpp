// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/notices.h"

namespace valkalk {

namespace {

// Supplies the fixed Norwegian texts of the help boxes and drives the two notice lines that show
// where exchange rates are found. The box texts are put together at first use and then kept for
// the whole run, so callers hold references and not copies. Finding rates enables and fills both
// notice lines before its box asks the user, and a double-click on either line blanks both. This
// line break is itself a global, so the box functions must not be called while another file's
// globals are still being constructed.
const std::string crlf = "\r\n";

// The break goes between lines only, with none before the first or after the last. An empty entry
// gives a blank line: "a", "", "b" becomes a, two breaks, b. An empty list gives an empty text.
std::string joined(std::initializer_list<std::string> lines)
{
    std::string text;
    bool first = true;
    for (const std::string& l : lines) {
        if (!first) text += crlf;
        text += l;
        first = false;
    }
    return text;
}

std::string findRatesText()
{
    // The first piece must be a std::string, since two plain character pointers cannot be added.
    return joined({
        std::string("På internett finner man dagens kurser mange steder. Se f.eks. ") + ratesAddress + "  og  " +
            sdrRatesAddress + ".",
        "Vises øverst til høyre!",
        "",
        "Du kan klippe og lime adressen direkte i nettleserens søke-felt.",
        "(dbklikk tekst for cls.)",
        "",
        "All omregning som dette programmet gjør, står i forhold til",
        "de kursene som du har skrevet inn i de gule feltene, og du ",
        "er følgelig selv ansvarlig for at omregningen da blir riktig.",
        "I det hele kan ikke produsenten av dette programmet, lastes",
        "ved eventuelle feilberegninger.",
    });
}

} // namespace

// Holds no entry for FindRates: a search by topic must take that one from findRatesBox.
const std::vector<HelpBox>& helpBoxes()
{
    // clang-format off
    static const std::vector<HelpBox> boxes = {
        {HelpTopic::Calculator, "Noen tips:",
         "Kalkulatoren brukes ved hjelp av mus eller NUM-taster (til høyre på tastaturet). Ellers brukes de vanlige tall-tastene."},
        {HelpTopic::Journal, "Noen tips:",
         "Alle posteringer lagres automatisk, og kan hentes fram med 'lese alle-knappen'. Antall posteringer og navnet på lagrings-filen, vises i felt over. I alt kan man lagre i 12 forskjellige filer. Hvis man vil slette alt som er lagret, brukes 'Slett-knappen'. "},
        {HelpTopic::Rates, "Om innskriving av kurser:",
         "Du skriver inn i de gule feltene den kursen som gjelder for de forskjellige valutaene i forhold til US Dollar som alltid står på 1. Alle beregninger vil da stå i forhold til de verdiene du har skrevet inn. Når du trykker 'Lagre-knappen', vil disse verdiene automatisk komme opp neste gang. Du vil også få spørsmål om å lagre, hvis du har endret på noe i kurs-feltet."},
        {HelpTopic::Converter, "Noen tips:",
         joined({"Du kan skrive inn i feltene under, og automatisk får du omregnet beløp! Hvis du vil ha omregnet f.eks. 20 nkr. til noen av de andre valutaer, skriver du ganske enkelt 20 i NKR-feltet, og ser da med en gang beløpet i de andre valutaer. Hvis du vil vite hva 2,5 EUR blir i f.eks. US Dollar, skriver du 2.5 i EUR-feltet og leser av i USD-feltet o.s.v.  Med Cls-knappen renskes alle feltene for nytt bruk.",
                 "Obs! Kalkulatoren er sperret når man skriver i omregningsfelt!",
                 "Trykk 'Cls' for å aktivere kalkulatoren igjen! ",
                 "Du kan også skrive valgfri valuta i det nederste feltet! Husk da å merke den rett!"})},
        {HelpTopic::Tips, "Noen tips:",
         joined({"Det er mulig å overføre det summerte beløpet på kalkulatoren, direkte til omregningsfeltene (til venstre). Det gjøres ved å trykke på den lille knappen ved siden av feltet, og det gjøres ETTER at man har summert på kalkulator. Vær obs på at man må trykke knappen tilhørende den kursen man vil ha omgjort FRA!",
                 "",
                 "Ved feilskriving på kalkulator: Trykk først '+' og så 'Delet'!"})},
        {HelpTopic::Info, "Program info",
         joined({"Dette programmet er laget for, ved salg å støtte 'Tindrevo'",
                 std::string("e-post: ") + contactAddress + ".",
                 "Vi er intressert i respons fra brukere. En ny versjon er på gang,",
                 "og tips og ønsker vil bli tatt hensyn til.",
                 "Håper du setter pris på Vovozezu!  Lykke til!   "})},
    };
    // clang-format on
    return boxes;
}

const HelpBox& findRatesBox()
{
    static const HelpBox box {HelpTopic::FindRates, "Finne dagens kurs:", findRatesText()};
    return box;
}

void NoticeLines::clear()
{
    // Each write takes its own copy, so the same blanks serve both lines.
    const std::string blanks(30, ' ');
    setLower(blanks);
    setUpper(blanks);
}

// Both lines change together here, while enabled() reads the upper one alone: after tellBelow has
// enabled just the lower, it can still answer false.
void NoticeLines::enable(bool on)
{
    form_.setEnabled(*upper_, on);
    form_.setEnabled(*lower_, on);
}

void NoticeLines::bind()
{
    // The handlers keep a pointer to this object, so it must stay at its address for as long as
    // the controls can be double-clicked.
    upper_->onDblClick = [this] { clear(); };
    lower_->onDblClick = [this] { clear(); };
}

// The lines are filled before the box because show returns only with the user's answer. That
// answer is passed on as it is, and fetching is left to the caller.
BoxAnswer findRates(NoticeLines& notices, MessageBoxes& boxes)
{
    notices.enable(true);
    notices.setUpper(ratesAddress);
    notices.setLower(sdrRatesAddress);
    return boxes.show(findRatesBox().text, findRatesBox().title, BoxIcon::Information, BoxButtons::FetchOrOk);
}

} // namespace valkalk
