// Program body. Until the window lands this shows the sphere distance between
// the default positions, New York and Zurich.
#include "MathsLib.h"

#include <iostream>

int main() {
    Platform::LoadRegionalSettings();
    Extended lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    MathsLib::ParseAngle("40:40:11N", lat1);
    MathsLib::ParseAngle("73:56:38W", lon1);
    MathsLib::ParseAngle("47:22:00N", lat2);
    MathsLib::ParseAngle("8:32 :00E", lon2);
    std::cout << Platform::Format("Geomark   V4.0: New York to Zurich %.1f %s\n",
                                  {MathsLib::SphereDistance(lat1, lon1, lat2, lon2, 0), "Miles"});
}
