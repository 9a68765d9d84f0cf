/*
 * Defines the static state shared by screens, with starting values that hold until some screen
 * changes them.
 */
#include "core/custom_var.h"

int CustomVar::indeksGambar = 1;
int CustomVar::randomHewan = 0;
bool CustomVar::bsabun = false;
bool CustomVar::bhanduk = false;
bool CustomVar::bsikat = false;
bool CustomVar::bShower = false;
bool CustomVar::bsikatbulu = false;
bool CustomVar::sudahhandukan = false;
bool CustomVar::habisgosokgigi = false;
bool CustomVar::SceneMoreFromMenu = false;
bool CustomVar::TokoLumoFromMenu = false;

// Leaves the two indexes and both FromMenu flags as they are.
void CustomVar::resetDayCareProgress() {
    bhanduk = bsabun = bsikat = bShower = bsikatbulu = sudahhandukan = habisgosokgigi = false;
}
