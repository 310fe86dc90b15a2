// Replaced by the simulator library.
namespace qxsim {
int placeholder() { return 0; }
} // namespace qxsim
