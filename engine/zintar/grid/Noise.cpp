#include <zintar/grid/Noise.h>

#include <zintar/grid/Random.h>

#include <cmath>

namespace zn {

namespace {

// Directions to the midpoints of a cube's 12 edges (2-D and 3-D gradients).
constexpr double GRADIENTS_3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                       {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                       {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

// Directions to the midpoints of a tesseract's 32 edges (4-D gradients).
constexpr double GRADIENTS_4[32][4] = {
    {0, 1, 1, 1},    {0, 1, 1, -1},  {0, 1, -1, 1},   {0, 1, -1, -1},  {0, -1, 1, 1},
    {0, -1, 1, -1},  {0, -1, -1, 1}, {0, -1, -1, -1}, {1, 0, 1, 1},    {1, 0, 1, -1},
    {1, 0, -1, 1},   {1, 0, -1, -1}, {-1, 0, 1, 1},   {-1, 0, 1, -1},  {-1, 0, -1, 1},
    {-1, 0, -1, -1}, {1, 1, 0, 1},   {1, 1, 0, -1},   {1, -1, 0, 1},   {1, -1, 0, -1},
    {-1, 1, 0, 1},   {-1, 1, 0, -1}, {-1, -1, 0, 1},  {-1, -1, 0, -1}, {1, 1, 1, 0},
    {1, 1, -1, 0},   {1, -1, 1, 0},  {1, -1, -1, 0},  {-1, 1, 1, 0},   {-1, 1, -1, 0},
    {-1, -1, 1, 0},  {-1, -1, -1, 0}};

// Factors that scale each dimension's sum of corner contributions to about [-1, 1].
constexpr double SCALE_1 = 0.395;
constexpr double SCALE_2 = 70.0;
constexpr double SCALE_3 = 32.0;
constexpr double SCALE_4 = 27.0;

// Coordinates far from the origin lose their fraction in a double and would overflow the
// lattice index; they are folded into a range where both are exact. Infinities and NaN
// count as 0 so that every input gives a value in range.
double tame(double coordinate) {
  constexpr double FOLD = 1048576.0; // 2^20
  if (std::fabs(coordinate) < FOLD)  // false for NaN too
    return coordinate;
  return std::isfinite(coordinate) ? std::fmod(coordinate, FOLD) : 0.0;
}

// Coordinates are tamed to well inside int's range first, so the cast cannot overflow.
int floorToInt(double value) {
  const int truncated = static_cast<int>(value);
  return value < truncated ? truncated - 1 : truncated;
}

double clampUnit(double value) {
  return value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value);
}

// A corner's weight: (falloff - squared distance)^4, or 0 outside its reach.
double falloff(double reach) {
  if (reach <= 0.0)
    return 0.0;
  reach *= reach;
  return reach * reach;
}

// One corner's share of the 2-D noise: its weight times its gradient's slope towards the
// point.
double corner2(int gradient, double dx, double dy) {
  return falloff(0.5 - dx * dx - dy * dy) *
         (GRADIENTS_3[gradient][0] * dx + GRADIENTS_3[gradient][1] * dy);
}

} // namespace

Noise::Noise(std::uint64_t seed) {
  for (int i = 0; i < 256; i++)
    permutation[static_cast<std::size_t>(i)] = i;
  Random random(seed);
  for (int i = 255; i > 0; i--) {
    const int j = random.getInt(0, i);
    std::swap(permutation[static_cast<std::size_t>(i)], permutation[static_cast<std::size_t>(j)]);
  }
}

// 1-D: the two lattice points around x, each with a gradient slope from 1 to 8 either way.
double Noise::get(double x) const {
  x = tame(x);
  const int i0 = floorToInt(x);
  const double x0 = x - i0;
  const double x1 = x0 - 1.0;
  double total = 0.0;
  const double offsets[2] = {x0, x1};
  for (int corner = 0; corner < 2; corner++) {
    const int h = hash(i0 + corner) & 15;
    const double slope = (1 + (h & 7)) * ((h & 8) ? -1.0 : 1.0);
    const double d = offsets[corner];
    total += falloff(1.0 - d * d) * slope * d;
  }
  return clampUnit(SCALE_1 * total);
}

// 2-D: skew the plane so the triangle holding the point is found from its cell, then add
// the three corners' contributions.
double Noise::get(double x, double y) const {
  x = tame(x);
  y = tame(y);
  constexpr double skew = 0.36602540378443864676;   // (sqrt(3) - 1) / 2
  constexpr double unskew = 0.21132486540518711775; // (3 - sqrt(3)) / 6
  const double s = (x + y) * skew;
  const int i = floorToInt(x + s);
  const int j = floorToInt(y + s);
  const double t = (i + j) * unskew;
  const double x0 = x - (i - t);
  const double y0 = y - (j - t);
  const int i1 = x0 > y0 ? 1 : 0;
  const int j1 = 1 - i1;
  const double x1 = x0 - i1 + unskew;
  const double y1 = y0 - j1 + unskew;
  const double x2 = x0 - 1.0 + 2.0 * unskew;
  const double y2 = y0 - 1.0 + 2.0 * unskew;
  const double total = corner2(hash(i + hash(j)) % 12, x0, y0) +
                       corner2(hash(i + i1 + hash(j + j1)) % 12, x1, y1) +
                       corner2(hash(i + 1 + hash(j + 1)) % 12, x2, y2);
  return clampUnit(SCALE_2 * total);
}

// 3-D: the skewed cube splits into six tetrahedra; the order of the point's offsets picks
// the one that holds it.
double Noise::get(double x, double y, double z) const {
  x = tame(x);
  y = tame(y);
  z = tame(z);
  constexpr double skew = 1.0 / 3.0;
  constexpr double unskew = 1.0 / 6.0;
  const double s = (x + y + z) * skew;
  const int cell[3] = {floorToInt(x + s), floorToInt(y + s), floorToInt(z + s)};
  const double t = (cell[0] + cell[1] + cell[2]) * unskew;
  const double offset[3] = {x - (cell[0] - t), y - (cell[1] - t), z - (cell[2] - t)};
  // Rank each axis by its offset: the largest is stepped along first.
  int rank[3] = {0, 0, 0};
  for (int a = 0; a < 3; a++)
    for (int b = a + 1; b < 3; b++)
      rank[offset[a] >= offset[b] ? a : b]++;
  double total = 0.0;
  for (int corner = 0; corner < 4; corner++) {
    int step[3];
    double d[3];
    for (int a = 0; a < 3; a++) {
      step[a] = rank[a] >= 3 - corner ? 1 : 0;
      d[a] = offset[a] - step[a] + corner * unskew;
    }
    const int g = hash(cell[0] + step[0] + hash(cell[1] + step[1] + hash(cell[2] + step[2]))) % 12;
    total += falloff(0.6 - d[0] * d[0] - d[1] * d[1] - d[2] * d[2]) *
             (GRADIENTS_3[g][0] * d[0] + GRADIENTS_3[g][1] * d[1] + GRADIENTS_3[g][2] * d[2]);
  }
  return clampUnit(SCALE_3 * total);
}

// 4-D: as 3-D, with 24 simplices in the skewed hypercube and five corners each.
double Noise::get(double x, double y, double z, double w) const {
  const double point[4] = {tame(x), tame(y), tame(z), tame(w)};
  constexpr double skew = 0.30901699437494742410;   // (sqrt(5) - 1) / 4
  constexpr double unskew = 0.13819660112501051518; // (5 - sqrt(5)) / 20
  const double s = (point[0] + point[1] + point[2] + point[3]) * skew;
  int cell[4];
  for (int a = 0; a < 4; a++)
    cell[a] = floorToInt(point[a] + s);
  const double t = (cell[0] + cell[1] + cell[2] + cell[3]) * unskew;
  double offset[4];
  for (int a = 0; a < 4; a++)
    offset[a] = point[a] - (cell[a] - t);
  int rank[4] = {0, 0, 0, 0};
  for (int a = 0; a < 4; a++)
    for (int b = a + 1; b < 4; b++)
      rank[offset[a] >= offset[b] ? a : b]++;
  double total = 0.0;
  for (int corner = 0; corner < 5; corner++) {
    int step[4];
    double d[4];
    double reach = 0.6;
    for (int a = 0; a < 4; a++) {
      step[a] = rank[a] >= 4 - corner ? 1 : 0;
      d[a] = offset[a] - step[a] + corner * unskew;
      reach -= d[a] * d[a];
    }
    const int g =
        hash(cell[0] + step[0] +
             hash(cell[1] + step[1] + hash(cell[2] + step[2] + hash(cell[3] + step[3])))) %
        32;
    double dot = 0.0;
    for (int a = 0; a < 4; a++)
      dot += GRADIENTS_4[g][a] * d[a];
    total += falloff(reach) * dot;
  }
  return clampUnit(SCALE_4 * total);
}

double Noise::fbm(std::initializer_list<double> point, int octaves, double lacunarity,
                  double gain) const {
  return layered(point, octaves, lacunarity, gain, false);
}

double Noise::turbulence(std::initializer_list<double> point, int octaves, double lacunarity,
                         double gain) const {
  return layered(point, octaves, lacunarity, gain, true);
}

double Noise::layered(std::initializer_list<double> point, int octaves, double lacunarity,
                      double gain, bool absolute) const {
  const std::size_t dimensions = point.size();
  if (dimensions == 0 || dimensions > 4)
    return 0.0;
  octaves = octaves < 1 ? 1 : (octaves > 30 ? 30 : octaves);
  double coordinates[4] = {0, 0, 0, 0};
  std::size_t a = 0;
  for (double coordinate : point)
    coordinates[a++] = coordinate;
  double frequency = 1.0;
  double weight = 1.0;
  double total = 0.0;
  double weights = 0.0;
  for (int octave = 0; octave < octaves; octave++) {
    const double c[4] = {coordinates[0] * frequency, coordinates[1] * frequency,
                         coordinates[2] * frequency, coordinates[3] * frequency};
    double value = 0.0;
    switch (dimensions) {
    case 1:
      value = get(c[0]);
      break;
    case 2:
      value = get(c[0], c[1]);
      break;
    case 3:
      value = get(c[0], c[1], c[2]);
      break;
    default:
      value = get(c[0], c[1], c[2], c[3]);
      break;
    }
    total += weight * (absolute ? std::fabs(value) : value);
    weights += std::fabs(weight);
    frequency *= lacunarity;
    weight *= gain;
  }
  if (!(weights > 0.0) || !std::isfinite(total))
    return 0.0;
  return absolute ? (total / weights > 1.0 ? 1.0 : total / weights) : clampUnit(total / weights);
}

} // namespace zn
