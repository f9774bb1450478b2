// SPDX-License-Identifier: MIT
#include "MathsLib.h"

#include "Montgomery64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

namespace MathsLib {

namespace {

constexpr Extended MinutesPerDegree = 60;
constexpr Extended SecondsPerMinute = 60;
constexpr Extended SecondsPerDegree = 3600;

// Angle formatter: a fraction of a degree above this (about one second of arc
// short of the next degree) is shown as the next whole degree.
constexpr Extended DegreeCarryFraction = 0.9997222L;
// Seconds at or above this are shown as the next minute.
constexpr Extended MinuteCarrySeconds = 59.99L;
// 2^63: the first magnitude whose whole degrees no longer fit a signed 64-bit integer.
constexpr Extended Int64Limit = 9223372036854775808.0L;

// Sphere: statute miles per minute of arc, the arc minute of a sphere of
// 6371 km (1853.2 m, not the 1852 m of the nautical mile), and nautical miles
// per statute mile for that same arc minute (0.8684, not 1609.344 / 1852 =
// 0.8690), so that a distance in nautical miles counts the minutes of arc. The
// distances shown depend on both.
constexpr Extended MilesPerArcMinute = 1.1515L;
constexpr Extended NauticalMilesPerMile = 0.8684L;

// ---- Angle parser: separators, markers and fields ----------------------------

const char* const FieldNames[] = {"degrees", "minutes", "seconds"};
constexpr std::string_view Markers = "-ENSW";
constexpr std::string_view NegativeMarkers = "-SW";

bool IsControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsMarker(char c) {
    return Markers.find(UpperAscii(c)) != std::string_view::npos;
}

// Length in bytes of the separator that starts at text[i], or 0 for none. The
// degree sign U+00B0 and the acute accent U+00B4 are the two-byte UTF-8
// sequences C2 B0 and C2 B4; C2 never continues a sequence, so a match always
// starts a whole character.
std::size_t SeparatorLength(std::string_view text, std::size_t i) {
    switch (text[i]) {
    case ' ':
    case '"':
    case '\'':
    case ',':
    case ':':
        return 1;
    case '\xC2':
        return i + 1 < text.size() && (text[i + 1] == '\xB0' || text[i + 1] == '\xB4') ? 2 : 0;
    default:
        return 0;
    }
}

// The text without the control bytes and blanks at either end.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsControlOrBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControlOrBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Removes a leading or else trailing hemisphere marker from the non-empty
// text, then the blanks that lead; returns the marker's sign.
int TakeMarker(std::string_view& text) {
    char marker = 0;
    if (IsMarker(text.front())) {
        marker = UpperAscii(text.front());
        text.remove_prefix(1);
    } else if (IsMarker(text.back())) {
        marker = UpperAscii(text.back());
        text.remove_suffix(1);
    } else {
        return 1;
    }
    while (!text.empty() && IsControlOrBlank(text.front()))
        text.remove_prefix(1);
    return NegativeMarkers.find(marker) != std::string_view::npos ? -1 : 1;
}

// At most three fields of the text, views into it.
struct AngleFields {
    std::array<std::string_view, 3> field;
    std::size_t count = 0;
};

// Splits the text into fields at runs of separators: the text up to the
// first separator (perhaps empty), then each run between two (the first
// three are kept). The text's end acts as a separator.
AngleFields SplitFields(std::string_view rest) {
    AngleFields fields;
    for (;;) {
        std::size_t end = 0, length = 0;
        while (end < rest.size() && (length = SeparatorLength(rest, end)) == 0)
            ++end;
        if (fields.count < fields.field.size()) fields.field[fields.count++] = rest.substr(0, end);
        if (end == rest.size()) return fields;
        rest.remove_prefix(end + length);
        while (!rest.empty() && (length = SeparatorLength(rest, 0)) != 0)
            rest.remove_prefix(length);
        if (rest.empty()) return fields;
    }
}

// Reads one field: blanks, an optional sign, then digits, an optional point
// with digits and an optional exponent, at least one character after the
// sign. A lone point reads as 0.
bool ReadField(std::string_view field, Extended& value) {
    std::size_t i = field.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    std::string number;
    number.reserve(field.size() + 1);
    if (field[i] == '+' || field[i] == '-') number += field[i++];
    if (i == field.size()) return false;
    number += '0'; // the mantissa may have no digits of its own
    auto copyDigits = [&] {
        const std::size_t start = i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9')
            ++i;
        number.append(field, start, i - start);
        return i - start;
    };
    copyDigits();
    if (i < field.size() && field[i] == '.') {
        number += field[i++];
        copyDigits();
    }
    if (i < field.size() && (field[i] == 'E' || field[i] == 'e')) {
        number += field[i++];
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) number += field[i++];
        if (copyDigits() == 0) return false;
    }
    return i == field.size() && Platform::ReadDecimal(number, ".", value);
}

// The message quotes the text as given, cut to an excerpt when it is long or
// holds control bytes, so that a pasted page makes a box that fits the screen.
void ShowFieldError(std::size_t field, const std::string& text) {
    Platform::ShowMessage(std::string("Invalid character in ") + FieldNames[field] +
                          " field in string " + Platform::Excerpt(text));
}

} // namespace

// ---- Unit start-up and shutdown ---------------------------------------------

void Initialize() {
    GlobalPrimes = std::make_unique<TPrimes>();
}

void Finalize() {
    GlobalPrimes.reset();
}

// ---- Angle parser -----------------------------------------------------------

bool ParseAngle(std::string text, Extended& angle) {
    std::string_view rest = Trimmed(text);
    if (rest.empty()) return false;
    const int sign = TakeMarker(rest);
    const AngleFields fields = SplitFields(rest);

    Extended values[3] = {0, 0, 0}; // degrees, minutes, seconds
    for (std::size_t field = 0; field < fields.count; ++field) {
        if (!ReadField(fields.field[field], values[field])) {
            ShowFieldError(field, text);
            angle = 0;
            return false;
        }
    }
    const Extended result =
        (values[1] / MinutesPerDegree + values[0] + values[2] / SecondsPerDegree) * sign;
    if (!std::isfinite(result)) { // fields each finite, their sum beyond Extended
        ShowFieldError(0, text);
        angle = 0;
        return false;
    }
    angle = result;
    return true;
}

// ---- Angle formatter --------------------------------------------------------

std::string FormatDMS(Extended degrees, int decimals) {
    if (!std::isfinite(degrees) || std::fabs(degrees) >= Int64Limit)
        throw Platform::FloatFault::InvalidOperation();
    const Extended whole = std::trunc(degrees);
    long long d = static_cast<long long>(whole);
    const int sign = degrees >= 0 ? 1 : -1;
    const Extended f = std::fabs(degrees - whole);

    Extended minutes = 0;
    if (f <= DegreeCarryFraction)
        minutes = f * MinutesPerDegree;
    else
        d += sign;
    Extended seconds = (minutes - std::trunc(minutes)) * SecondsPerMinute;
    minutes = std::trunc(minutes);
    if (!(seconds < MinuteCarrySeconds)) {
        seconds = 0;
        minutes += 1;
    }
    const bool leadingMinus = degrees < 0 && d == 0;
    return Platform::Format(leadingMinus ? "-%3d\u00B0 %2d\u00B4 %5.*f\u00B4\u00B4"
                                         : "%3d\u00B0 %2d\u00B4 %5.*f\u00B4\u00B4",
                            {d, static_cast<long long>(minutes), decimals, seconds});
}

// ---- Degrees, radians and the sphere ------------------------------------------

Extended SphereDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                        DistanceUnit unit) {
    // Each longitude is first reduced to less than a turn (exactly, by fmod) so
    // that the difference of two huge longitudes neither overflows nor loses
    // their fractions of a degree; below a turn nothing changes.
    const Extended delta = std::fmod(lon1, FullTurnDegrees) - std::fmod(lon2, FullTurnDegrees);
    const Extended s = std::sin(DegreesToRadians(lat1)) * std::sin(DegreesToRadians(lat2));
    const Extended c = std::cos(DegreesToRadians(lat1)) * std::cos(DegreesToRadians(lat2));
    // Rounding can put the cosine of the arc a little outside [-1, 1].
    const Extended x =
        std::clamp(std::cos(DegreesToRadians(delta)) * c + s, Extended(-1), Extended(1));
    const Extended angle = RadiansToDegrees(std::atan2(std::sqrt((1 + x) * (1 - x)), x));
    const Extended miles = angle * MinutesPerDegree * MilesPerArcMinute;
    switch (unit) {
    case 1:
        return miles * KilometresPerMile;
    case 2:
        return miles * NauticalMilesPerMile;
    default:
        return miles;
    }
}

} // namespace MathsLib

// ---- Prime numbers ----------------------------------------------------------

namespace MathsLib {

std::unique_ptr<TPrimes> GlobalPrimes;
thread_local Int64 DivisorCounter = 0;

namespace {

constexpr Int64 Int64Min = std::numeric_limits<Int64>::min();
// The largest prime below 2^63 (2^63 - 25): no prime above it has an Int64 value.
constexpr Int64 LargestInt64Prime = 9223372036854775783;
// Above the table, trial division goes no further than this (Montgomery64's
// limit): larger factors are found sooner by Pollard's rho, and primes are
// told by Baillie-PSW (a limit of 1024 or 4096 made random 62-bit and
// 12-digit numbers slower). A number up to its square without a factor up to
// it is prime.
constexpr Int64 SmallFactorLimit = Montgomery64::TrialLimit;
constexpr Int64 SmallFactorSquare = SmallFactorLimit * SmallFactorLimit;

// The wheel modulo 30: the eight residues prime to 2, 3 and 5 in ascending
// order, and the steps 1 -> 7 -> ... -> 29 -> 31 between them.
constexpr std::array<Int64, 8> WheelResidues = {1, 7, 11, 13, 17, 19, 23, 29};
constexpr std::array<Int64, 8> WheelSteps = {6, 4, 2, 4, 2, 4, 6, 2};
constexpr Int64 WheelTurn = 30;

// The truncated square root of n >= 0. The Extended root is within one of the
// truth; the unsigned products cannot overflow (3037000500^2 < 2^64).
Int64 TruncatedSqrt(Int64 n) {
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<Extended>(n)));
    const auto un = static_cast<std::uint64_t>(n);
    while (r * r > un)
        --r;
    while ((r + 1) * (r + 1) <= un)
        ++r;
    return static_cast<Int64>(r);
}

// ---- Sieve of the wheel modulo 30 ----
//
// Byte i of the sieve stands for the eight numbers 30 i + WheelResidues[k],
// bit k for residue k; a set bit marks a composite (or 1). One turn of the
// wheel over the multiples p q of a prime p (q through the residues) moves
// p q on by 30 p, that is p bytes, so each of the eight residue classes of
// the multiples is one stride through the bytes.

using SieveBytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, WheelTurn> SieveBitOfResidue = [] {
    std::array<std::uint8_t, WheelTurn> bits{};
    for (std::size_t k = 0; k < WheelResidues.size(); ++k)
        bits[WheelResidues[k]] = static_cast<std::uint8_t>(1u << k);
    return bits;
}();

// Marks the multiples p q, q >= p prime to 30, up to the end of the sieve; k
// is the residue index of p.
void CrossOffMultiples(SieveBytes& composite, Int64 p, std::size_t k) {
    const auto size = static_cast<Int64>(composite.size());
    Int64 q = p;
    for (std::size_t step = 0; step < WheelSteps.size(); ++step) {
        const Int64 multiple = p * q;
        const std::uint8_t bit = SieveBitOfResidue[multiple % WheelTurn];
        for (Int64 i = multiple / WheelTurn; i < size; i += p)
            composite[i] |= bit;
        q += WheelSteps[(k + step) % WheelSteps.size()];
    }
}

// The sieve of the numbers prime to 30 from 1 to limit (limit >= 30); the
// bits beyond limit in the last byte are set.
SieveBytes SieveToLimit(Int64 limit) {
    SieveBytes composite(static_cast<std::size_t>(limit / WheelTurn + 1), 0);
    composite[0] = 1; // the number 1
    for (Int64 i = 0; i * WheelTurn * i * WheelTurn <= limit; ++i)
        for (std::size_t k = 0; k < WheelResidues.size(); ++k) {
            const Int64 p = i * WheelTurn + WheelResidues[k];
            if (p * p <= limit && (composite[i] & (1u << k)) == 0)
                CrossOffMultiples(composite, p, k);
        }
    const Int64 last = static_cast<Int64>(composite.size()) - 1;
    for (std::size_t k = 0; k < WheelResidues.size(); ++k)
        if (last * WheelTurn + WheelResidues[k] > limit) composite.back() |= 1u << k;
    return composite;
}

// Eight sieve bytes from index i as one word, byte i lowest (the bits of
// bytes past the end set).
std::uint64_t SieveWord(const SieveBytes& composite, std::size_t i) {
    std::uint64_t word = ~std::uint64_t{0};
    for (std::size_t j = std::min(i + 8, composite.size()); j > i; --j)
        word = word << 8 | composite[j - 1];
    return word;
}

// Calls visit for every prime marked in the sieve, ascending.
template <typename Visit>
void ForEachSievedPrime(const SieveBytes& composite, Visit visit) {
    for (std::size_t i = 0; i < composite.size(); i += 8) {
        const Int64 base = static_cast<Int64>(i) * WheelTurn;
        for (std::uint64_t primes = ~SieveWord(composite, i); primes != 0; primes &= primes - 1) {
            const int bit = std::countr_zero(primes);
            visit(base + (bit / 8) * WheelTurn + WheelResidues[bit % 8]);
        }
    }
}

Integer CountSievedPrimes(const SieveBytes& composite) {
    Integer count = 0;
    for (std::size_t i = 0; i < composite.size(); i += 8)
        count += std::popcount(~SieveWord(composite, i));
    return count;
}

// Grows list by ListGrowth when count has reached its length.
template <typename T>
void GrowToHold(std::vector<T>& list, Integer count) {
    if (static_cast<std::size_t>(count) >= list.size()) list.resize(list.size() + ListGrowth);
}

} // namespace

// ---- Table and primality ----

// The primes up to √TableSquareLimit come from a sieve of the wheel modulo 30
// (33 KB, one byte per 30 numbers, so it stays in the fast caches); the first
// prime above it, by trial division with them. The table is allocated once, at
// its final length.
TPrimes::TPrimes() : Factors(ListGrowth + 1, 0) {
    const Int64 bound = TruncatedSqrt(TableSquareLimit);
    const SieveBytes composite = SieveToLimit(bound);
    const Int64 head[] = {-1, 2, 3, 5}; // the sentinel and the primes dividing 30
    const auto length = std::size(head) + static_cast<std::size_t>(CountSievedPrimes(composite));
    Prime.reserve(length + 1); // room for the first prime above the bound
    Prime.resize(length);
    Int64* next = std::copy(std::begin(head), std::end(head), Prime.data());
    ForEachSievedPrime(composite, [&next](Int64 p) { *next++ = p; });
    nbrprimes = static_cast<Integer>(length) - 1;
    while (MaxPrimeInTable() <= bound) {
        Prime.push_back(GetNextPrime(MaxPrimeInTable()));
        ++nbrprimes;
    }
}

TPrimes::~TPrimes() = default;

Int64 TPrimes::MaxPrimeInTable() const {
    return Prime.back();
}

Int64 TPrimes::GetNthPrime(Integer n) const {
    return n >= 1 && n <= nbrprimes ? Prime[n] : -1;
}

bool TPrimes::FindPrimeIndex(Int64 value, Integer& index) const {
    const auto first = Prime.begin() + 1;
    const auto found = std::lower_bound(first, Prime.end(), value);
    index = static_cast<Integer>(found - first) + 1;
    return found != Prime.end() && *found == value;
}

bool TPrimes::IsPrime(Int64 n) const {
    Integer index = 0;
    if (n <= MaxPrimeInTable()) return FindPrimeIndex(n, index);
    return Montgomery64::IsPrime(static_cast<std::uint64_t>(n));
}

void TPrimes::IsPrimeEach(const Int64* n, std::size_t count, bool* out) const {
    // Montgomery64's test is exact for every number, those in the table too.
    Montgomery64::TPrimalityBatch batch;
    for (std::size_t i = 0; i < count; ++i) {
        if (n[i] < 2)
            out[i] = false;
        else
            batch.Decide(static_cast<std::uint64_t>(n[i]), out + i);
    }
    batch.Finish();
}

Int64 TPrimes::GetNextPrime(Int64 n) const {
    if (n < MaxPrimeInTable()) {
        Integer index = 0;
        return FindPrimeIndex(n, index) ? Prime[index + 1] : Prime[index];
    }
    if (n >= LargestInt64Prime) return -1;
    // Stops at LargestInt64Prime at the latest, so m + 2 never overflows.
    Int64 m = n % 2 == 0 ? n + 1 : n + 2;
    while (!IsPrime(m))
        m += 2;
    return m;
}

Int64 TPrimes::GetPrevPrime(Int64 n) const {
    if (n > MaxPrimeInTable()) {
        // Stops at MaxPrimeInTable() at the latest.
        Int64 m = n % 2 == 0 ? n - 1 : n - 2;
        while (!IsPrime(m))
            m -= 2;
        return m;
    }
    Integer index = 0;
    FindPrimeIndex(n, index);
    return Prime[index - 1];
}

// ---- Factors ----

template <typename Record>
void TPrimes::Factorise(Int64 n, Record record) const {
    if (n == 0) {
        record(0);
    } else if (n > 0) {
        FactorisePositive(n, record);
    } else {
        record(-1);
        if (n == Int64Min) { // |n| = 2^63 has no Int64 value
            record(2);
            n /= 2;
        }
        FactorisePositive(-n, record);
    }
}

// Trial division by the table primes up to the bound or SmallFactorLimit,
// whichever is less; a cofactor above SmallFactorSquare left by it is split
// into primes by SplitIntoPrimes, which finds them in any order.
template <typename Record>
void TPrimes::FactorisePositive(Int64 n, Record record) const {
    Int64 e = n;
    Int64 bound = TruncatedSqrt(n);
    for (Integer i = 1; Prime[i] <= std::min(bound, SmallFactorLimit);) {
        if (e % Prime[i] == 0) {
            record(Prime[i]);
            e /= Prime[i];
            bound = TruncatedSqrt(e);
        } else {
            ++i;
        }
    }
    if (e > SmallFactorSquare) {
        std::vector<Int64> large;
        SplitIntoPrimes(e, large);
        std::sort(large.begin(), large.end());
        for (const Int64 f : large)
            record(f);
    } else if (e > 1) {
        record(e); // no prime up to its square root divides it
    }
}

void TPrimes::SplitIntoPrimes(Int64 n, std::vector<Int64>& primes) const {
    if (IsPrime(n)) {
        primes.push_back(n);
        return;
    }
    const auto divisor =
        static_cast<Int64>(Montgomery64::RhoDivisor(static_cast<std::uint64_t>(n)));
    SplitIntoPrimes(divisor, primes);
    SplitIntoPrimes(n / divisor, primes);
}

std::vector<Int64> TPrimes::FactorList(Int64 n) const {
    std::vector<Int64> factors;
    Factorise(n, [&factors](Int64 f) { factors.push_back(f); });
    return factors;
}

std::vector<TPoint64> TPrimes::PrimePowerList(Int64 n) const {
    std::vector<TPoint64> powers;
    Factorise(n, [&powers](Int64 f) {
        if (!powers.empty() && powers.back().x == f)
            ++powers.back().y;
        else
            powers.push_back({f, 1});
    });
    return powers;
}

std::vector<Int64> TPrimes::DivisorList(Int64 n) const {
    if (n == 0) return {};
    if (n == Int64Min) n /= 2; // the same divisors but 2^63, which has no Int64 value
    std::vector<Int64> divisors{1};
    for (const TPoint64& power : PrimePowerList(n)) {
        if (power.x == -1) continue;
        const std::size_t before = divisors.size();
        Int64 p = 1;
        for (Int64 i = 1; i <= power.y; ++i) {
            p *= power.x;
            for (std::size_t k = 0; k < before; ++k)
                divisors.push_back(divisors[k] * p);
        }
    }
    std::sort(divisors.begin(), divisors.end());
    return divisors;
}

void TPrimes::GetFactors(Int64 n) {
    nbrfactors = 0;
    Factorise(n, [this](Int64 f) {
        ++nbrfactors;
        GrowToHold(Factors, nbrfactors);
        Factors[nbrfactors] = f;
    });
}

void TPrimes::GetCanonicalFactors(Int64 n) {
    Integer count = 0;
    Factorise(n, [this, &count](Int64 f) {
        if (count > 0 && CanonicalFactors[count].x == f) {
            ++CanonicalFactors[count].y;
            return;
        }
        ++count;
        GrowToHold(CanonicalFactors, count);
        CanonicalFactors[count] = {f, 1};
    });
    nbrcanonicalfactors = count;
}

Integer TPrimes::FirstNonUnitEntry() const {
    return nbrcanonicalfactors > 0 && CanonicalFactors[1].x == -1 ? 2 : 1;
}

Int64 TPrimes::radical(Int64 n) {
    GetCanonicalFactors(n);
    Int64 product = 1;
    for (Integer i = FirstNonUnitEntry(); i <= nbrcanonicalfactors; ++i)
        product *= CanonicalFactors[i].x;
    return product;
}

Integer TPrimes::Getnbrdivisors(Int64 n) {
    GetCanonicalFactors(n);
    Integer count = 1;
    for (Integer i = FirstNonUnitEntry(); i <= nbrcanonicalfactors; ++i)
        count *= static_cast<Integer>(CanonicalFactors[i].y) + 1;
    nbrdivisors = n == 0 ? 0 : count; // every number divides 0: no finite list
    return nbrdivisors;
}

// ---- Divisors ----

void TPrimes::GenerateDivisors(Integer depth, Int64 value) {
    if (depth > nbrcanonicalfactors) {
        ++DivisorCounter;
        if (DivisorCounter <= nbrdivisors) Divisors[DivisorCounter] = value;
        return;
    }
    const TPoint64 factor = CanonicalFactors[depth];
    for (Integer i = 0; i <= static_cast<Integer>(factor.y); ++i)
        GenerateDivisors(depth + 1, value * Int64Power(factor.x, i));
}

void TPrimes::GetDivisors(Int64 n) {
    if (n == Int64Min) n /= 2; // the same divisors but 2^63, which has no Int64 value
    const Integer count = Getnbrdivisors(n);
    Divisors.assign(static_cast<std::size_t>(count) + 1, 0);
    DivisorCounter = 0;
    if (count > 0) GenerateDivisors(FirstNonUnitEntry(), 1);
    if (DivisorCounter != nbrdivisors) Platform::ShowMessage("Divisors calc error");
    std::sort(Divisors.begin() + 1, Divisors.end());
}

Int64 Int64Power(Int64 base, Int64 exponent) {
    // Unsigned products wrap modulo 2^64 without undefined behaviour; squaring
    // gives the same product as repeated multiplication.
    const auto count = static_cast<Integer>(exponent);
    std::uint64_t result = 1;
    auto square = static_cast<std::uint64_t>(base);
    for (auto bits = static_cast<std::uint32_t>(std::max(count, 0)); bits != 0; bits >>= 1) {
        if (bits & 1) result *= square;
        square *= square;
    }
    return static_cast<Int64>(result);
}

} // namespace MathsLib
