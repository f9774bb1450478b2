// SPDX-License-Identifier: MIT
// A program of another project, built against an installed Geomark: a result
// of each maths unit, checked against a value from an independent source. It
// prints one line per check and exits with status 1 if any fails.
#include <geomark/BigIntegers.h>
#include <geomark/GeoRoute.h>
#include <geomark/MathsLib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    return ok;
}

Extended Angle(const char* text) {
    Extended degrees = 0;
    MathsLib::ParseAngle(text, degrees);
    return degrees;
}

// New York to Zurich in kilometres. Expected: GeographicLib's GeodSolve -i on
// the same ellipsoid (a = 6378137 m, b = 6356752.314 m), to 1 mm and 1e-6
// degrees.
bool VincentyNewYorkZurich() {
    Extended initial = 0, final = 0;
    const Extended km =
        GeoRoute::VincentyInverse(Angle("40:40:11N"), Angle("73:56:38W"), Angle("47:22:00N"),
                                  Angle("8:32:00E"), initial, final, 1);
    return Check(std::fabs(km - 6339.254546824L) < 1e-6L &&
                     std::fabs(initial - 53.326727192L) < 1e-6L &&
                     std::fabs(final - 116.125863749L) < 1e-6L,
                 "VincentyInverse New York - Zurich: " + std::to_string(km) + " km");
}

// Two primes beyond the table and the product of two within it.
// Expected: coreutils factor.
bool Factorisations() {
    MathsLib::TPrimes& primes = *MathsLib::GlobalPrimes;
    bool ok = true;
    const struct {
        MathsLib::Int64 n;
        std::vector<MathsLib::Int64> factors;
    } cases[] = {{600851475143, {71, 839, 1471, 6857}}, {999985999949, {999983, 1000003}}};
    for (const auto& c : cases) {
        primes.GetFactors(c.n);
        const std::vector<MathsLib::Int64> got(primes.Factors.begin() + 1,
                                               primes.Factors.begin() + 1 + primes.nbrfactors);
        ok &= Check(got == c.factors, "GetFactors(" + std::to_string(c.n) + ")");
    }
    return ok;
}

// Expected: bc.
bool Product() {
    BigIntegers::TInteger a(0), b(0);
    a.Assign(std::string_view("12345678901234567890"));
    b.Assign(std::string_view("98765432109876543210"));
    const std::string product = (a * b).ConvertToDecimalString(false);
    return Check(product == "1219326311370217952237463801111263526900",
                 "TInteger product " + product);
}

} // namespace

int main() {
    BigIntegers::Initialize();
    MathsLib::Initialize();
    bool ok = VincentyNewYorkZurich();
    ok &= Factorisations();
    ok &= Product();
    MathsLib::Finalize();
    BigIntegers::Finalize();
    return ok ? 0 : 1;
}
