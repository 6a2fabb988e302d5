// About 150 words of plain English prose that the benchmarks speak or
// analyse.
#pragma once

namespace bench {

inline constexpr const char* kEnglishProse =
    "The old house stood at the end of a long road, where the fields met the river. "
    "Every morning the farmer walked down to the water and looked at the sky, "
    "hoping for rain that would not come. His daughter kept the books and counted "
    "the days until the harvest, and in the evening they sat by the fire and talked "
    "about the town, the market, the price of bread and the news from the city. "
    "One winter a stranger came to the door and asked for shelter from the storm. "
    "He stayed for three nights, mended the broken gate and the roof of the barn, "
    "and told them stories of ships, mountains and distant countries. "
    "When the snow melted he was gone, but the gate still stands, and the children "
    "of the village still tell his stories on long summer nights.";

}  // namespace bench
