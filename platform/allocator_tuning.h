// The allocator set for a program that runs one compile and ends: freed
// memory stays in the heap for the next allocation instead of going back to
// the system, so that large buffers (listing, image, texts) made and dropped
// one after the other do not each take fresh pages from the kernel, and the
// heap's room is backed by large pages where the kernel has them.
#pragma once

void KeepFreedMemoryForReuse();
