// Flags and indexes that pass state from one screen to the next.
#pragma once

class CustomVar {
public:
    static int indeksGambar;
    static int randomHewan;
    static bool bsabun, bhanduk, bsikat, bShower, bsikatbulu, sudahhandukan, habisgosokgigi;
    static bool SceneMoreFromMenu, TokoLumoFromMenu;

    // Clears the day-care progress flags, so the day care starts from the beginning.
    static void resetDayCareProgress();
};
