// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/notices.h"
#include "support/scenario.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

// Each row of the table presses one help button and compares the box it brings up, character by
// character, with the title, text, icon and buttons expected. The strings must keep their double
// spaces, trailing blanks and \r\n pairs, since a single changed character fails the row.
TEST(Help, EveryBoxShowsItsTextExactly)
{
    // Both addresses are joined into the Command23 row below, which is why the table's text is a
    // std::string that owns its characters and not a pointer into a temporary.
    const std::string rates = "http://www.norges-bank.no/kurserOgTall/valuta/";
    const std::string sdr = "http://www.imf.org/external/np/tre/sdr/drates/8101.htm";
    // clang-format off
    const struct { const char* button; const char* title; std::string text; } cases[] = {
        {"Command6", "Noen tips:",
         "Kalkulatoren brukes ved hjelp av mus eller NUM-taster (til høyre på tastaturet). Ellers brukes de vanlige "
         "tall-tastene."},
        {"Command18", "Noen tips:",
         "Alle posteringer lagres automatisk, og kan hentes fram med 'lese alle-knappen'. Antall posteringer og navnet "
         "på lagrings-filen, vises i felt over. I alt kan man lagre i 12 forskjellige filer. Hvis man vil slette alt "
         "som er lagret, brukes 'Slett-knappen'. "},
        {"Command19", "Om innskriving av kurser:",
         "Du skriver inn i de gule feltene den kursen som gjelder for de forskjellige valutaene i forhold til US Dollar "
         "som alltid står på 1. Alle beregninger vil da stå i forhold til de verdiene du har skrevet inn. Når du "
         "trykker 'Lagre-knappen', vil disse verdiene automatisk komme opp neste gang. Du vil også få spørsmål om å "
         "lagre, hvis du har endret på noe i kurs-feltet."},
        {"Command17", "Noen tips:",
         "Du kan skrive inn i feltene under, og automatisk får du omregnet beløp! Hvis du vil ha omregnet f.eks. 20 "
         "nkr. til noen av de andre valutaer, skriver du ganske enkelt 20 i NKR-feltet, og ser da med en gang beløpet i "
         "de andre valutaer. Hvis du vil vite hva 2,5 EUR blir i f.eks. US Dollar, skriver du 2.5 i EUR-feltet og "
         "leser av i USD-feltet o.s.v.  Med Cls-knappen renskes alle feltene for nytt bruk.\r\n"
         "Obs! Kalkulatoren er sperret når man skriver i omregningsfelt!\r\n"
         "Trykk 'Cls' for å aktivere kalkulatoren igjen! \r\n"
         "Du kan også skrive valgfri valuta i det nederste feltet! Husk da å merke den rett!"},
        {"Command20", "Noen tips:",
         "Det er mulig å overføre det summerte beløpet på kalkulatoren, direkte til omregningsfeltene (til venstre). "
         "Det gjøres ved å trykke på den lille knappen ved siden av feltet, og det gjøres ETTER at man har summert på "
         "kalkulator. Vær obs på at man må trykke knappen tilhørende den kursen man vil ha omgjort FRA!\r\n\r\n"
         "Ved feilskriving på kalkulator: Trykk først '+' og så 'Delet'!"},
        {"Command4", "Program info",
         "Dette programmet er laget for, ved salg å støtte 'Tindrevo'\r\n"
         "e-post: tilbakemelding@valkalk.example.\r\n"
         "Vi er intressert i respons fra brukere. En ny versjon er på gang,\r\n"
         "og tips og ønsker vil bli tatt hensyn til.\r\n"
         "Håper du setter pris på Vovozezu!  Lykke til!   "},
        {"Command23", "Finne dagens kurs:",
         "På internett finner man dagens kurser mange steder. Se f.eks. " + rates + "  og  " + sdr + ".\r\n"
         "Vises øverst til høyre!\r\n\r\n"
         "Du kan klippe og lime adressen direkte i nettleserens søke-felt.\r\n"
         "(dbklikk tekst for cls.)\r\n\r\n"
         "All omregning som dette programmet gjør, står i forhold til\r\n"
         "de kursene som du har skrevet inn i de gule feltene, og du \r\n"
         "er følgelig selv ansvarlig for at omregningen da blir riktig.\r\n"
         "I det hele kan ikke produsenten av dette programmet, lastes\r\n"
         "ved eventuelle feilberegninger."},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A harness for each row, so that shown[0] and the count of 1 belong to this button alone.
        Harness h;
        h.start();
        h.run(std::string("click:") + c.button);
        // ASSERT leaves the whole test here, because the lines below index shown[0] and an empty
        // list has none. The EXPECTs after it let the remaining rows run.
        ASSERT_EQ(h.boxes.shown.size(), 1u) << c.button;
        EXPECT_EQ(h.boxes.shown[0].title, c.title);
        EXPECT_EQ(h.boxes.shown[0].text, c.text) << c.button;
        EXPECT_EQ(h.boxes.shown[0].icon, BoxIcon::Information);
        // "Finne kurser" also offers the fetch beside OK.
        EXPECT_EQ(h.boxes.shown[0].buttons, std::string(c.button) == "Command23" ? BoxButtons::FetchOrOk : BoxButtons::Ok);
        // The single record is the stamp written at start-up. A help button that posted something
        // would make it 2.
        EXPECT_EQ(h.journal().size(), 1u) << "help touches no journal";
    }
}

// One harness runs through the whole test, so the order of the steps matters: each starts from the
// text and enabled state the last one left. The notices are filled again before each new way of
// blanking them.
TEST(Notices, FilledByFinneKurserAndBlankedByDigitsDoubleClicksAndClsHome)
{
    Harness h;
    h.start();
    // A blanked notice holds 30 spaces, not an empty string, and the comparisons are exact.
    const std::string blanks(30, ' ');
    EXPECT_TRUE(h.w->upperNotice->enabled);
    // The second click finds the lines already filled. Equality with a single address shows that
    // the text is replaced, not appended.
    h.run("click:Command23 click:Command23");
    EXPECT_EQ(h.text("Text18"), "http://www.norges-bank.no/kurserOgTall/valuta/");
    EXPECT_EQ(h.text("Text19"), "http://www.imf.org/external/np/tre/sdr/drates/8101.htm");
    // Boxes add up over the life of the harness: two clicks, two boxes.
    EXPECT_EQ(h.boxes.shown.size(), 2u);
    h.run("key:home");
    EXPECT_EQ(h.text("Text19"), "http://www.imf.org/external/np/tre/sdr/drates/8101.htm") << "Home keeps them";
    h.run("ClsHome");
    EXPECT_EQ(h.text("Text18"), blanks);
    EXPECT_EQ(h.text("Text19"), blanks);
    // Clearing leaves the line enabled, which the double-click in the next step depends on.
    EXPECT_TRUE(h.w->upperNotice->enabled);
    // The double-click lands on the lower line and the check reads the upper one: either line's
    // double-click has to reach beyond itself.
    h.run("click:Command23 dbl:Text19");
    EXPECT_EQ(h.text("Text18"), blanks);
    // The digit does more than blank the lines, it also disables both. It therefore comes after
    // the double-click that needs them enabled.
    h.run("click:Command23 4");
    EXPECT_EQ(h.text("Text18"), blanks);
    EXPECT_FALSE(h.w->upperNotice->enabled);
    EXPECT_FALSE(h.w->lowerNotice->enabled);
    // The line is already blank here, so a double-click that got through would change nothing
    // visible. With "x" in place, blanking would show.
    h.w->set(h.w->upperNotice, "x");
    h.run("dbl:Text18");
    EXPECT_EQ(h.text("Text18"), "x") << "a disabled line takes no double-click";
}
