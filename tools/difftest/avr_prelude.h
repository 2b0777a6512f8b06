/* Glue that lets a VEK test program build with avr-gcc and run in simavr:
   printf goes to USART0, which simavr shows on its console, and returning from
   main stops the simulation (simavr ends on a sleep with interrupts off). */
#include <stdio.h>
#include <avr/io.h>
#include <avr/interrupt.h>
#include <avr/sleep.h>

#define xmem
#define nodebug

static int difftest_putc(char c, FILE *stream)
{
   (void)stream;
   while (!(UCSR0A & (1 << UDRE0)))
      ;
   UDR0 = c;
   return 0;
}

static FILE difftest_stdout = FDEV_SETUP_STREAM(difftest_putc, NULL, _FDEV_SETUP_WRITE);

__attribute__((constructor)) static void difftest_start(void)
{
   UCSR0B = (1 << TXEN0);
   stdout = &difftest_stdout;
}

__attribute__((destructor)) static void difftest_stop(void)
{
   cli();
   sleep_cpu();
}
