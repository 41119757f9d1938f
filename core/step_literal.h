#pragma once
// The generation step exactly as first written: the shifted words built
// lane by lane through read_shr1/read_shl1, one parallel loop per
// generation. Kept as the yardstick the faster kernels are measured and
// tested against.

// Advances data1 by n generations with a team of `threads` (0: 8).
void step_literal(int n, int threads = 0);
